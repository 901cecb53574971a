# Installing and packaging.
#
# Native: `cmake --install build/native [--prefix DIR]` puts libmorvex.so
# (with its soname, libmorvex.so.MAJOR) in the library folder
# (CMAKE_INSTALL_LIBDIR: lib/, or lib/<multiarch>/ under /usr on Debian),
# the host header in include/morvex/, the pkg-config file and the CMake
# package beside the library (pkgconfig/morvex.pc, cmake/morvex/), and
# morvex-render in bin/; the frei0r plug-ins go to lib/frei0r-1/
# (frei0r/CMakeLists.txt). The components - library, development, tools
# and the rest - make the Debian packages (MorvexDebianPackages.cmake).
# Windows: each tree installs its DLL in its architecture's folder (x86/ or
# x64/) beside what a host author needs; installing both trees into one
# prefix gives the layout of the package that `scripts/package.sh` zips:
# morvex-<version>-windows.zip; the component "symbols" (the DLLs' debug
# files and the sources they name) is morvex-<version>-windows-symbols.zip.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(morvex_config_dir ${PROJECT_BINARY_DIR}/package-config)
if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/MorvexImportLibraries.cmake)
    # The DLL and its import libraries in the architecture's folder; the
    # debug file goes to the symbols package (component symbols).
    install(FILES $<TARGET_FILE:morvex> ${PROJECT_BINARY_DIR}/import/morvex.lib ${PROJECT_BINARY_DIR}/import/libmorvex.dll.a
        DESTINATION ${MORVEX_WINDOWS_ARCH})
    install(FILES $<TARGET_FILE:morvex>.debug DESTINATION ${MORVEX_WINDOWS_ARCH} COMPONENT symbols EXCLUDE_FROM_ALL)
    # The sources the debug information names, by their paths in the
    # repository, for a debugger to show (gdb: directory source).
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/engine ${PROJECT_SOURCE_DIR}/plugin ${PROJECT_SOURCE_DIR}/include
        DESTINATION source COMPONENT symbols EXCLUDE_FROM_ALL)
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
    # One CMake package for both architectures and both toolchains: the
    # same files from either tree. (The version file keeps the pointer
    # size in lines that ARCH_INDEPENDENT never runs; without it there,
    # both trees write the same bytes.)
    function(morvex_write_windows_version_file)
        set(CMAKE_SIZEOF_VOID_P "")
        write_basic_package_version_file(${morvex_config_dir}/morvex-config-version.cmake
            COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
    endfunction()
    morvex_write_windows_version_file()
    install(FILES ${PROJECT_SOURCE_DIR}/cmake/package/morvex-config-windows.cmake
        DESTINATION lib/cmake/morvex RENAME morvex-config.cmake)
    install(FILES ${morvex_config_dir}/morvex-config-version.cmake DESTINATION lib/cmake/morvex)
else()
    target_include_directories(morvex INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    install(TARGETS morvex EXPORT morvex-targets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library NAMELINK_COMPONENT development)
    install(FILES ${PROJECT_SOURCE_DIR}/include/morvex/npi.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/morvex COMPONENT development)
    install(EXPORT morvex-targets NAMESPACE morvex::
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/morvex COMPONENT development)
    write_basic_package_version_file(${morvex_config_dir}/morvex-config-version.cmake
        COMPATIBILITY SameMajorVersion)
    install(FILES ${PROJECT_SOURCE_DIR}/cmake/package/morvex-config-native.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/morvex RENAME morvex-config.cmake COMPONENT development)
    install(FILES ${morvex_config_dir}/morvex-config-version.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/morvex COMPONENT development)
    # The pkg-config file finds the prefix from its own place, so that it
    # holds wherever the tree is installed (cmake --install --prefix DIR).
    file(RELATIVE_PATH morvex_pc_to_prefix
        ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
    string(REGEX REPLACE "/$" "" morvex_pc_to_prefix "${morvex_pc_to_prefix}")
    configure_file(${PROJECT_SOURCE_DIR}/cmake/package/morvex.pc.in ${morvex_config_dir}/morvex.pc @ONLY)
    install(FILES ${morvex_config_dir}/morvex.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
    # morvex-render's manual page, compressed without a time stamp.
    find_program(MORVEX_GZIP gzip REQUIRED)
    set(morvex_manual ${PROJECT_BINARY_DIR}/man/morvex-render.1.gz)
    add_custom_command(OUTPUT ${morvex_manual}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
        COMMAND ${MORVEX_GZIP} -9n < ${PROJECT_SOURCE_DIR}/docs/morvex-render.1 > ${morvex_manual}
        DEPENDS ${PROJECT_SOURCE_DIR}/docs/morvex-render.1
        COMMENT "morvex-render.1.gz")
    add_custom_target(morvex_render_manual ALL DEPENDS ${morvex_manual})
    install(FILES ${morvex_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)
endif()
