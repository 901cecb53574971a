# Import libraries, for hosts that link the DLL instead of loading it at
# run time, both made from one module-definition file:
#
# - morvex.lib, for Visual Studio's linker (and lld-link), in the short
#   import format that Microsoft's lib.exe writes: one import header per
#   export and no object code, so a 32-bit link with SafeSEH on (Visual
#   Studio's default) accepts it. llvm-dlltool writes it.
# - libmorvex.dll.a, for MinGW's linker, as GNU dlltool writes it (small
#   object files); made in its own folder under a relative name, because
#   dlltool names the library's internal symbols after the path it is
#   given.
#
# On 32-bit x86 each export is found under the name the host's compiler
# gives a __stdcall function declared by the header (_npiGetFrame@16, and
# __imp__npiGetFrame@16 for a dllimport call) and imported by the DLL's
# undecorated name (npiGetFrame). They are made in import/ (the linker's
# own, libmorvex.dll.a beside the DLL, maps the 32-bit names only by
# stdcall fixup).
set(morvex_import_dir ${PROJECT_BINARY_DIR}/import)
find_program(MORVEX_DLLTOOL NAMES ${MORVEX_MINGW_TRIPLE}-dlltool REQUIRED)
find_program(MORVEX_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED)
set(morvex_import_def ${morvex_import_dir}/morvex.def)
if(MORVEX_WINDOWS_ARCH STREQUAL "x86")
    set(morvex_dlltool_options -m i386 --kill-at)
    set(morvex_llvm_dlltool_options -m i386 --kill-at)
else()
    set(morvex_dlltool_options -m i386:x86-64)
    set(morvex_llvm_dlltool_options -m i386:x86-64)
endif()
file(MAKE_DIRECTORY ${morvex_import_dir})
add_custom_command(
    OUTPUT ${morvex_import_def} ${morvex_import_dir}/libmorvex.dll.a ${morvex_import_dir}/morvex.lib
    COMMAND ${CMAKE_COMMAND} -DDEF=${PROJECT_SOURCE_DIR}/plugin/morvex.def -DOUT=${morvex_import_def}
        -DARCH=${MORVEX_WINDOWS_ARCH} -DNM=${CMAKE_NM} "-DOBJECTS=$<TARGET_OBJECTS:morvex_exports>"
        -P ${PROJECT_SOURCE_DIR}/cmake/write_import_def.cmake
    COMMAND ${MORVEX_DLLTOOL} ${morvex_dlltool_options} --deterministic-libraries
        -t dlltool -d morvex.def -D morvex.dll -l libmorvex.dll.a
    COMMAND ${MORVEX_LLVM_DLLTOOL} ${morvex_llvm_dlltool_options} -d morvex.def -D morvex.dll -l morvex.lib
    WORKING_DIRECTORY ${morvex_import_dir}
    DEPENDS morvex_exports ${PROJECT_SOURCE_DIR}/plugin/morvex.def ${PROJECT_SOURCE_DIR}/cmake/write_import_def.cmake
    COMMENT "Import libraries of morvex.dll"
    VERBATIM)
add_custom_target(morvex_import_libraries ALL
    DEPENDS ${morvex_import_dir}/libmorvex.dll.a ${morvex_import_dir}/morvex.lib)
