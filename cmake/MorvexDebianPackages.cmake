# The Debian packages of the native install, made by `cpack` in a tree
# configured for /usr (the deb preset; scripts/package.sh debian):
#
#   libmorvex0             the shared library, libmorvex.so.0 (component library)
#   libmorvex-dev          the header, libmorvex.so, morvex.pc and the CMake
#                          package (component development)
#   morvex-tools           morvex-render (component tools)
#   frei0r-plugins-morvex  every other component: the frei0r plug-ins in
#                          /usr/lib/frei0r-1 and whatever else the native
#                          install holds for editors (descriptions and the like)
#
# The library package is named after the soname's major, as Debian names
# shared library packages, and holds nothing whose name stays when the
# soname changes, so that two of them can be installed side by side; the
# plug-ins link the engine statically and need no library package. Each
# package carries its copyright and changelog files in
# /usr/share/doc/<package>/ (components debian-<package>, outside a plain
# `cmake --install`). Dependencies on system libraries come from
# dpkg-shlibdeps.

set(morvex_debian_release 1)
set(morvex_debian_version "${PROJECT_VERSION}-${morvex_debian_release}")
set(morvex_debian_maintainer "Morvex maintainers <maintainers@morvex.example>")
set(morvex_debian_doc_dir ${PROJECT_BINARY_DIR}/debian-doc)

# Every component not named here goes to the plug-ins' package.
set(morvex_debian_library_components library)
set(morvex_debian_development_components development)
set(morvex_debian_tools_components tools)

# copyright (the machine-readable form, with the licence from LICENSE) and
# changelog.Debian.gz, the same two files for every package.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE morvex_license_lines)
list(REMOVE_AT morvex_license_lines 0 1 2 3)  # "MIT License", blank, the copyright line, blank
set(morvex_license_text "")
foreach(line IN LISTS morvex_license_lines)
    if(line STREQUAL "")
        string(APPEND morvex_license_text " .\n")
    else()
        string(APPEND morvex_license_text " ${line}\n")
    endif()
endforeach()
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE morvex_copyright_line REGEX "^Copyright ")
string(REGEX REPLACE "^Copyright \\([cC]\\) " "" morvex_copyright_holder "${morvex_copyright_line}")
file(WRITE ${morvex_debian_doc_dir}/copyright
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: morvex\n"
    "\n"
    "Files: *\n"
    "Copyright: ${morvex_copyright_holder}\n"
    "License: Expat\n"
    "\n"
    "License: Expat\n"
    "${morvex_license_text}")
# The entry's date: SOURCE_DATE_EPOCH when the environment gives one.
string(TIMESTAMP morvex_debian_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${morvex_debian_doc_dir}/changelog.Debian
    "morvex (${morvex_debian_version}) unstable; urgency=medium\n"
    "\n"
    "  * Upstream version ${PROJECT_VERSION}: what it brings is in the\n"
    "    project's CHANGELOG.md.\n"
    "\n"
    " -- ${morvex_debian_maintainer}  ${morvex_debian_date}\n")
find_program(MORVEX_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${morvex_debian_doc_dir}/changelog.Debian.gz
    COMMAND ${MORVEX_GZIP} -9nkf changelog.Debian
    WORKING_DIRECTORY ${morvex_debian_doc_dir}
    DEPENDS ${morvex_debian_doc_dir}/changelog.Debian
    COMMENT "changelog.Debian.gz"
    VERBATIM)
add_custom_target(morvex_debian_changelog ALL DEPENDS ${morvex_debian_doc_dir}/changelog.Debian.gz)

set(morvex_debian_packages libmorvex0 libmorvex-dev morvex-tools frei0r-plugins-morvex)
foreach(package IN LISTS morvex_debian_packages)
    install(FILES ${morvex_debian_doc_dir}/copyright ${morvex_debian_doc_dir}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
        COMPONENT debian-${package} EXCLUDE_FROM_ALL)
endforeach()

include(CPackComponent)
foreach(package IN LISTS morvex_debian_packages)
    cpack_add_component_group(${package})
    cpack_add_component(debian-${package} GROUP ${package})
endforeach()
get_cmake_property(morvex_components COMPONENTS)
foreach(component IN LISTS morvex_components)
    if(component IN_LIST morvex_debian_library_components)
        set(package libmorvex0)
    elseif(component IN_LIST morvex_debian_development_components)
        set(package libmorvex-dev)
    elseif(component IN_LIST morvex_debian_tools_components)
        set(package morvex-tools)
    elseif(component MATCHES "^debian-")
        continue()
    else()
        set(package frei0r-plugins-morvex)
    endif()
    cpack_add_component(${component} GROUP ${package})
endforeach()
set(CPACK_COMPONENTS_ALL ${morvex_components})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/debian-packages)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${morvex_debian_release})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${morvex_debian_maintainer}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libmorvex0's shlibs file: programs built against this version need at
# least it (the exports only ever grow within a major version).
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

set(CPACK_DEBIAN_LIBMORVEX0_PACKAGE_NAME libmorvex0)
set(CPACK_DEBIAN_LIBMORVEX0_PACKAGE_SECTION libs)
# dpkg's trigger refreshes the linker's cache once after all packages of
# a run are unpacked (cpack also writes a postinst that calls ldconfig).
file(WRITE ${morvex_debian_doc_dir}/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_LIBMORVEX0_PACKAGE_CONTROL_EXTRA ${morvex_debian_doc_dir}/triggers)
set(CPACK_DEBIAN_LIBMORVEX0_DESCRIPTION "transitions between two still pictures - shared library
morvex paints animated transitions between two still pictures, frame by
frame and exact to the bit: wipes, slides, splits, boxes, a circle,
checkerboards and random bars.
.
This package holds the shared library, libmorvex.so.0, with the seven
calls of the host interface (morvex/npi.h).")

set(CPACK_DEBIAN_LIBMORVEX-DEV_PACKAGE_NAME libmorvex-dev)
set(CPACK_DEBIAN_LIBMORVEX-DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_LIBMORVEX-DEV_PACKAGE_DEPENDS "libmorvex0 (= ${morvex_debian_version})")
set(CPACK_DEBIAN_LIBMORVEX-DEV_DESCRIPTION "transitions between two still pictures - development files
morvex paints animated transitions between two still pictures, frame by
frame and exact to the bit.
.
This package holds what a program that links the library needs: the
header morvex/npi.h, the pkg-config file (morvex) and the CMake package
(find_package(morvex), target morvex::morvex).")

set(CPACK_DEBIAN_MORVEX-TOOLS_PACKAGE_NAME morvex-tools)
set(CPACK_DEBIAN_MORVEX-TOOLS_PACKAGE_SECTION graphics)
# morvex-render loads the library at run time, which dpkg-shlibdeps
# cannot see.
set(CPACK_DEBIAN_MORVEX-TOOLS_PACKAGE_DEPENDS "libmorvex0 (>= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_MORVEX-TOOLS_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-ipafont-gothic, fonts-dejavu-core")
set(CPACK_DEBIAN_MORVEX-TOOLS_DESCRIPTION "transitions between two still pictures - preview and slideshow tool
morvex paints animated transitions between two still pictures, frame by
frame and exact to the bit.
.
This package holds morvex-render, which turns the transitions into a
contact sheet, animations and frame files, and pictures into slideshow
videos with the transitions between them.")

set(CPACK_DEBIAN_FREI0R-PLUGINS-MORVEX_PACKAGE_NAME frei0r-plugins-morvex)
set(CPACK_DEBIAN_FREI0R-PLUGINS-MORVEX_PACKAGE_SECTION video)
set(CPACK_DEBIAN_FREI0R-PLUGINS-MORVEX_PACKAGE_SUGGESTS "melt | kdenlive | gstreamer1.0-plugins-bad")
set(CPACK_DEBIAN_FREI0R-PLUGINS-MORVEX_DESCRIPTION "transitions between two still pictures - frei0r plug-ins
morvex paints animated transitions between two still pictures, frame by
frame and exact to the bit.
.
This package holds one frei0r mixer2 plug-in per transition, which MLT
(melt, Kdenlive, Shotcut) and GStreamer's frei0r wrapper load from
/usr/lib/frei0r-1.")

include(CPack)
