# Release DLLs ship stripped; their debug information goes to a file beside
# them, morvex.dll.debug, which the DLL names in its .gnu_debuglink section
# (with the file's checksum), so a debugger given both finds the symbols.
#
# -g never changes the code the compiler emits, so the frames are those of a
# build without it. The source paths it records are paths in the
# repository (the prefix maps of MorvexCompileOptions.cmake): another tree
# from the same sources gives the same debug file and, through its
# checksum, the same DLL bytes, and a debugger finds the sources in any
# folder that holds them (the symbols package's source/).
function(morvex_split_debug_info target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "ALSO_COMPILE")
    foreach(compiled ${target} ${arg_ALSO_COMPILE})
        target_compile_options(${compiled} PRIVATE -g)
    endforeach()
    if(NOT CMAKE_OBJCOPY)
        message(FATAL_ERROR "objcopy not found: the DLL cannot be stripped")
    endif()
    set(dll $<TARGET_FILE:${target}>)
    # objcopy rewrites the PE header with the current time unless
    # SOURCE_DATE_EPOCH names one: 0, as the linker left it.
    set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY})
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${objcopy} --only-keep-debug ${dll} ${dll}.debug
        COMMAND ${objcopy} --strip-all --add-gnu-debuglink=${dll}.debug ${dll}
        COMMENT "Stripping ${target}, debug information in $<TARGET_FILE_NAME:${target}>.debug"
        VERBATIM)
endfunction()
