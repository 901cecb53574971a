# Installing and packaging.
#
# Native: `cmake --install build/native [--prefix DIR]` puts libmorvex.so in
# lib/, the host header in include/morvex/ and morvex-render in bin/.
# Windows: `scripts/package.sh` makes morvex-<version>-win32.zip holding
# morvex.dll, include/morvex/npi.h, the README and the licence.

include(GNUInstallDirs)

if(WIN32)
    # Only the DLL: the import library means nothing to a host that loads
    # the plug-in at run time.
    install(FILES $<TARGET_FILE:morvex> DESTINATION .)
    install(FILES ${PROJECT_SOURCE_DIR}/include/morvex/npi.h DESTINATION include/morvex)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
    if(EXISTS ${PROJECT_SOURCE_DIR}/README.md)
        install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
    endif()

    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_NAME morvex)
    set(CPACK_PACKAGE_VENDOR Morvex)
    set(CPACK_PACKAGE_FILE_NAME "morvex-${PROJECT_VERSION}-win32")
    set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
    set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
    include(CPack)
else()
    install(TARGETS morvex LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
    install(FILES ${PROJECT_SOURCE_DIR}/include/morvex/npi.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/morvex)
endif()
