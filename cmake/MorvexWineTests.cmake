# Windows test programs run under wine against the tree's morvex.dll, the
# same declarations for the 32-bit and the 64-bit tree: each tree builds the
# program for its own architecture (MORVEX_WINDOWS_ARCH, from the toolchain
# file) and runs it with that architecture's wine loader.

# The build's own wine prefix, made by the wine_prefix test (fixture "wine")
# before any program runs; LC_ALL gives wine the ANSI code page 932.
set(MORVEX_WINE_ENVIRONMENT
    "WINEPREFIX=${PROJECT_BINARY_DIR}/wine-prefix"
    "WINEDEBUG=-all"
    "WINEDLLOVERRIDES=mscoree,mshtml="
    "LC_ALL=ja_JP.UTF-8")

# morvex_wine_host(<name> SOURCES <file>...
#                  [X86_SOURCES <file>...]      only in the 32-bit tree
#                  [LIBRARIES <lib>...] [INCLUDES <dir>...]
#                  [COMPILE_OPTIONS <opt>...]    replace the project's warnings
#                  [ARGS <arg>...] [FIXTURES <fixture>...] [TIMEOUT <s>]
#                  [WORKING_DIRECTORY <dir>])
#
# Builds the program <name> (statically linked, so it needs no runtime DLL)
# and the test <name>, which runs it under wine in the build's prefix.
function(morvex_wine_host name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT;WORKING_DIRECTORY"
        "SOURCES;X86_SOURCES;LIBRARIES;INCLUDES;COMPILE_OPTIONS;ARGS;FIXTURES")
    set(sources ${arg_SOURCES})
    if(MORVEX_WINDOWS_ARCH STREQUAL "x86")
        list(APPEND sources ${arg_X86_SOURCES})
    endif()
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include
        ${PROJECT_SOURCE_DIR}/tests ${arg_INCLUDES})
    if(arg_COMPILE_OPTIONS)
        target_compile_options(${name} PRIVATE ${arg_COMPILE_OPTIONS})
    else()
        target_link_libraries(${name} PRIVATE morvex_warnings)
    endif()
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
    target_link_options(${name} PRIVATE -static -static-libgcc $<$<LINK_LANGUAGE:CXX>:-static-libstdc++>)
    add_dependencies(${name} morvex)

    add_test(NAME ${name} COMMAND ${name} ${arg_ARGS})
    if(arg_WORKING_DIRECTORY)
        set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${arg_WORKING_DIRECTORY})
    endif()
    set_tests_properties(${name} PROPERTIES
        FIXTURES_REQUIRED "wine;${arg_FIXTURES}"
        ENVIRONMENT "${MORVEX_WINE_ENVIRONMENT}")
    if(arg_TIMEOUT)
        set_tests_properties(${name} PROPERTIES TIMEOUT ${arg_TIMEOUT})
    endif()
endfunction()
