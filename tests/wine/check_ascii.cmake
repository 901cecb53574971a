# Fails when FILE holds a byte outside 7-bit ASCII: a compiler reading its
# sources in the system's code page (932 on Japanese Windows) would read
# such bytes as other characters.
#
#   cmake -DFILE=... -P check_ascii.cmake
file(READ ${FILE} hex HEX)
string(LENGTH "${hex}" length)
math(EXPR last "${length} - 2")
set(line 1)
foreach(at RANGE 0 ${last} 2)
    string(SUBSTRING "${hex}" ${at} 2 byte)
    if(byte STREQUAL "0a")
        math(EXPR line "${line} + 1")
    elseif(byte MATCHES "^[89a-f]")
        message(FATAL_ERROR "${FILE}:${line}: byte 0x${byte} is not ASCII")
    endif()
endforeach()
message(STATUS "${FILE}: plain ASCII")
