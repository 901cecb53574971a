# Installing and packaging.
#
# Native: `cmake --install build/native [--prefix DIR]` puts libmorvex.so in
# lib/, the host header in include/morvex/ and morvex-render in bin/.
# Windows: each tree installs its DLL in its architecture's folder (x86/ or
# x64/) beside what a host author needs; installing both trees into one
# prefix gives the layout of the package that `scripts/package.sh` zips:
# morvex-<version>-windows.zip; the component "symbols" (the DLLs' debug
# files) is morvex-<version>-windows-symbols.zip.

include(GNUInstallDirs)

if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/MorvexImportLibraries.cmake)
    # The DLL and its import libraries in the architecture's folder; the
    # debug file goes to the symbols package (component symbols).
    install(FILES $<TARGET_FILE:morvex> ${PROJECT_BINARY_DIR}/import/morvex.lib ${PROJECT_BINARY_DIR}/import/libmorvex.dll.a
        DESTINATION ${MORVEX_WINDOWS_ARCH})
    install(FILES $<TARGET_FILE:morvex>.debug DESTINATION ${MORVEX_WINDOWS_ARCH} COMPONENT symbols EXCLUDE_FROM_ALL)
    install(FILES ${PROJECT_SOURCE_DIR}/include/morvex/npi.h DESTINATION include/morvex)
    install(FILES
        ${PROJECT_SOURCE_DIR}/LICENSE
        ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        ${PROJECT_SOURCE_DIR}/docs/host-guide.md
        ${PROJECT_SOURCE_DIR}/docs/api-reference.md
        ${PROJECT_SOURCE_DIR}/docs/example_host.c
        ${PROJECT_SOURCE_DIR}/docs/reference-frames.txt
        ${PROJECT_SOURCE_DIR}/plugin/morvex.def
        DESTINATION .)
else()
    install(TARGETS morvex LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
    install(FILES ${PROJECT_SOURCE_DIR}/include/morvex/npi.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/morvex)
endif()
