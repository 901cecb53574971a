# find_package(morvex CONFIG) for the Windows package, one file for both
# architectures and both toolchains: the imported target morvex::morvex
# is the DLL of the architecture being built for (x86/ or x64/) with the
# import library of the toolchain - libmorvex.dll.a for MinGW, morvex.lib
# for Visual Studio and the compilers that take its options (clang-cl) -
# and the header's folder. Linking it defines MORVEX_IMPORT, so that the
# seven functions are declared __declspec(dllimport).
#
#   find_package(morvex CONFIG REQUIRED)   # CMAKE_PREFIX_PATH: the unpacked package
#   target_link_libraries(my_host PRIVATE morvex::morvex)
#
# Windows finds morvex.dll beside the program when it starts: copy
# $<TARGET_FILE:morvex::morvex> there.
if(NOT WIN32)
    set(${CMAKE_FIND_PACKAGE_NAME}_FOUND FALSE)
    set(${CMAKE_FIND_PACKAGE_NAME}_NOT_FOUND_MESSAGE "this is the package of the Windows DLLs, for Windows builds")
    return()
endif()
get_filename_component(_morvex_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(_morvex_arch x64)
elseif(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(_morvex_arch x86)
else()
    set(${CMAKE_FIND_PACKAGE_NAME}_FOUND FALSE)
    set(${CMAKE_FIND_PACKAGE_NAME}_NOT_FOUND_MESSAGE "no DLL for pointers of ${CMAKE_SIZEOF_VOID_P} bytes (enable a language first)")
    return()
endif()
if(MINGW)
    set(_morvex_import_library libmorvex.dll.a)
else()
    set(_morvex_import_library morvex.lib)
endif()
if(NOT TARGET morvex::morvex)
    add_library(morvex::morvex SHARED IMPORTED)
    set_target_properties(morvex::morvex PROPERTIES
        IMPORTED_LOCATION "${_morvex_prefix}/${_morvex_arch}/morvex.dll"
        IMPORTED_IMPLIB "${_morvex_prefix}/${_morvex_arch}/${_morvex_import_library}"
        INTERFACE_INCLUDE_DIRECTORIES "${_morvex_prefix}/include"
        INTERFACE_COMPILE_DEFINITIONS MORVEX_IMPORT)
endif()
unset(_morvex_prefix)
unset(_morvex_arch)
unset(_morvex_import_library)
