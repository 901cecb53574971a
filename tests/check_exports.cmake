# A shared library exports the calls of its interface and nothing else: the
# defined symbols of its dynamic symbol table are exactly the names a list
# gives, here the module-definition file the DLLs are linked with (its
# EXPORTS lines, "name @ordinal"). Anything more is an internal that a
# program could bind to and the library could then never change.
#
# ALSO names calls the library exports beyond that list (the native
# library's string table, which a DLL carries as a resource).
#
#   cmake -DNM=... -DLIBRARY=libmorvex.so -DEXPORTS=plugin/morvex.def [-DALSO=npiLoadString] -P check_exports.cmake
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
    OUTPUT_VARIABLE table ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} -D --defined-only ${LIBRARY} failed: ${errors}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${table}")
set(exported "")
foreach(line IN LISTS lines)
    # "address type name"; the name may carry a version ("name@@VERSION").
    if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] ([^ @]+)")
        list(APPEND exported "${CMAKE_MATCH_1}")
    endif()
endforeach()

file(STRINGS ${EXPORTS} def_lines)
set(wanted "")
set(in_exports FALSE)
foreach(line IN LISTS def_lines)
    if(line MATCHES "^EXPORTS")
        set(in_exports TRUE)
    elseif(in_exports AND line MATCHES "^[ \t]+([A-Za-z_][A-Za-z0-9_]*)")
        list(APPEND wanted "${CMAKE_MATCH_1}")
    endif()
endforeach()
if(NOT wanted)
    message(FATAL_ERROR "${EXPORTS} lists no exports")
endif()
list(APPEND wanted ${ALSO})

list(SORT exported)
list(SORT wanted)
set(extra ${exported})
list(REMOVE_ITEM extra ${wanted})
set(missing ${wanted})
if(exported)
    list(REMOVE_ITEM missing ${exported})
endif()
if(extra OR missing)
    list(LENGTH extra extra_count)
    string(REPLACE ";" "\n  " extra_text "${extra}")
    message(FATAL_ERROR "${LIBRARY} exports what ${EXPORTS} does not list, or lacks what it does;\n"
        "missing: ${missing}\n${extra_count} more:\n  ${extra_text}")
endif()
message(STATUS "${LIBRARY} exports exactly: ${exported}")
