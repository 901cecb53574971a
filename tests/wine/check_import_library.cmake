# The import library a Visual Studio host links with: for every export of
# the .def file, the symbols its linker looks up - on 32-bit x86 the
# __stdcall decoration of the header's declaration (_npiGetFrame@16 for a
# plain call, __imp__npiGetFrame@16 for a dllimport one), on x64 the plain
# name (npiGetFrame, __imp_npiGetFrame) - and, in the import name it
# records, the DLL's own undecorated export name.
#
#   cmake -DNM=nm -DOBJDUMP=objdump -DLIBRARY=morvex.lib -DDEF=morvex.def
#         -DARCH=x86|x64 -P check_import_library.cmake
execute_process(COMMAND ${NM} ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${NM} cannot read ${LIBRARY}")
endif()
execute_process(COMMAND ${OBJDUMP} -s -j .idata$6 ${LIBRARY} OUTPUT_VARIABLE dump)
# The names' bytes, as one string of hex digits.
string(REGEX MATCHALL "\n [0-9a-f]+ (([0-9a-f]+ ?)+)" rows "${dump}")
set(hex "")
foreach(row IN LISTS rows)
    string(REGEX REPLACE "^\n [0-9a-f]+ " "" row "${row}")
    string(REGEX REPLACE "  .*$" "" row "${row}")
    string(REPLACE " " "" row "${row}")
    string(APPEND hex "${row}")
endforeach()

file(STRINGS "${DEF}" lines REGEX "^[ \t]+npi")
set(problems "")
set(count 0)
foreach(line IN LISTS lines)
    string(REGEX MATCH "npi[A-Za-z]+" name "${line}")
    math(EXPR count "${count} + 1")
    if(ARCH STREQUAL "x86")
        set(call_pattern " T _${name}@[0-9]+\n")
        set(import_pattern " I __imp__${name}@[0-9]+\n")
    else()
        set(call_pattern " T ${name}\n")
        set(import_pattern " I __imp_${name}\n")
    endif()
    if(NOT symbols MATCHES "${call_pattern}")
        string(APPEND problems "  no symbol for a call of ${name}\n")
    endif()
    if(NOT symbols MATCHES "${import_pattern}")
        string(APPEND problems "  no __imp_ symbol for ${name}\n")
    endif()
    string(HEX "${name}" name_hex)
    if(NOT hex MATCHES "${name_hex}00")
        string(APPEND problems "  ${name} is not imported by its undecorated name\n")
    endif()
endforeach()
if(NOT count EQUAL 7)
    string(APPEND problems "  ${count} exports in ${DEF}, not 7\n")
endif()
if(problems)
    message(FATAL_ERROR "${LIBRARY}:\n${problems}")
endif()
message(STATUS "${LIBRARY}: the ${count} exports under the names a linker looks up")
