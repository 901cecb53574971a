# Checks that the DLL's own code (the morvex namespace and the exports)
# does no x87 work: its results would follow the x87 control word, which
# belongs to the host. Loads and stores of a double in st(0), as the 32-bit
# calling convention returns one, are allowed; every other x87 instruction
# (arithmetic, integer conversions, control word changes) is reported.
execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "objdump failed on ${DLL}")
endif()

# Each function's body: from its "<name>:" line to the next blank line
# (32-bit symbols carry a leading underscore, 64-bit ones do not).
string(REGEX MATCHALL "[0-9a-f]+ <_?(_ZN6morvex|npi)[^>]*>:\n[^\n]+(\n[^\n]+)*" functions "${dump}")
set(offenders "")
set(checked 0)
foreach(body IN LISTS functions)
    math(EXPR checked "${checked} + 1")
    string(REGEX MATCH "<[^>]+>" name "${body}")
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
    message(FATAL_ERROR "no function of morvex found in the disassembly of ${DLL}")
endif()
if(offenders)
    list(JOIN offenders "\n  " listed)
    message(FATAL_ERROR "x87 instructions in the DLL's own code:\n  ${listed}")
endif()
message(STATUS "morvex.dll: no x87 work in ${checked} functions")
