# Writes the module-definition file an import library is made from: the
# exports of plugin/morvex.def (LIBRARY line, names, ordinals), each name
# on 32-bit x86 with the __stdcall decoration the compiler gives it from
# the host header (npiGetFrame@16: the bytes of its arguments), read from
# the compiled exports with nm. dlltool --kill-at then maps each decorated
# name, the one a 32-bit host's compiler looks up, to the DLL's undecorated
# export.
#
#   cmake -DDEF=plugin/morvex.def -DOUT=morvex-import.def -DARCH=x86|x64
#         -DNM=nm -DOBJECTS="a.obj;b.obj" -P write_import_def.cmake
file(STRINGS "${DEF}" lines)
if(ARCH STREQUAL "x86")
    execute_process(COMMAND ${NM} --defined-only ${OBJECTS} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${NM} could not read ${OBJECTS}")
    endif()
endif()
set(text "")
foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]+(npi[A-Za-z]+) (@[0-9]+)$")
        set(name ${CMAKE_MATCH_1})
        set(ordinal ${CMAKE_MATCH_2})
        if(ARCH STREQUAL "x86")
            if(NOT symbols MATCHES " T _${name}@([0-9]+)\n")
                message(FATAL_ERROR "${name}: no __stdcall symbol _${name}@N among the compiled exports")
            endif()
            set(name "${name}@${CMAKE_MATCH_1}")
        endif()
        string(APPEND text "    ${name} ${ordinal}\n")
    else()
        string(APPEND text "${line}\n")
    endif()
endforeach()
file(WRITE "${OUT}" "${text}")
