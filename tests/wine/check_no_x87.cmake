# Checks that the DLL's own code (the morvex namespace and the exports)
# does no x87 work: its results would follow the x87 control word, which
# belongs to the host. Loads and stores of a double in st(0), as the 32-bit
# calling convention returns one, are allowed; every other x87 instruction
# (arithmetic, integer conversions, control word changes) is reported.
#
# The DLL ships stripped: the functions' addresses come from SYMBOLS (its
# debug file), each function running up to the next symbol, and their code
# from the DLL itself.
#
#   cmake -DOBJDUMP=... -DNM=... -DDLL=morvex.dll -DSYMBOLS=morvex.dll.debug -P check_no_x87.cmake
execute_process(COMMAND ${NM} -n ${SYMBOLS} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm failed on ${SYMBOLS}")
endif()

# Code symbols in address order: "address T name" (32-bit names carry a
# leading underscore, 64-bit ones do not).
string(REGEX MATCHALL "[0-9a-f]+ [Tt] [^\n]+" code "${symbols}")
set(offenders "")
set(checked 0)
list(LENGTH code count)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
    list(GET code ${i} line)
    if(NOT line MATCHES "^([0-9a-f]+) [Tt] (_?(_ZN6morvex|npi)[^\n]*)$")
        continue()
    endif()
    set(start ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2})
    # The end: the next symbol at a higher address.
    set(stop "")
    set(j ${i})
    while(stop STREQUAL "" AND j LESS last)
        math(EXPR j "${j} + 1")
        list(GET code ${j} next)
        string(REGEX MATCH "^[0-9a-f]+" next_address "${next}")
        if(next_address STRGREATER start)
            set(stop ${next_address})
        endif()
    endwhile()
    if(stop STREQUAL "")
        continue()
    endif()
    execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn --start-address=0x${start} --stop-address=0x${stop} ${DLL}
        OUTPUT_VARIABLE body RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "objdump failed on ${DLL}")
    endif()
    math(EXPR checked "${checked} + 1")
    string(REGEX MATCHALL "\t(f[a-z0-9]*)" x87 "${body}")
    foreach(instruction IN LISTS x87)
        string(STRIP "${instruction}" instruction)
        if(NOT instruction MATCHES "^f(ld|st|stp)[lst]?$")
            list(APPEND offenders "${name} ${instruction}")
            break()
        endif()
    endforeach()
endforeach()

if(checked EQUAL 0)
    message(FATAL_ERROR "no function of morvex found in the symbols of ${SYMBOLS}")
endif()
if(offenders)
    list(JOIN offenders "\n  " listed)
    message(FATAL_ERROR "x87 instructions in the DLL's own code:\n  ${listed}")
endif()
message(STATUS "${DLL}: no x87 work in ${checked} functions")
