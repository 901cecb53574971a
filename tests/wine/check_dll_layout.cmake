# Checks morvex.dll's headers: a PE32 i386 DLL named "morvex.dll" in its
# export directory, exporting exactly the seven functions, undecorated, at
# ordinals 1 to 7, and importing nothing but system DLLs.
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "objdump failed on ${DLL}")
endif()

set(errors "")
macro(expect regex what)
    if(NOT dump MATCHES "${regex}")
        string(APPEND errors "\n  ${what}")
    endif()
endmacro()

expect("file format pei-i386" "PE32 i386 image")
expect("Characteristics[^\n]*\n([^\n]*\n)*[^\n]*DLL" "DLL characteristic")
expect("Name[ \t]+[0-9a-f]+ morvex\\.dll" "export directory names morvex.dll")
expect("Ordinal Base[ \t]+1\n" "ordinal base 1")
expect("Export Address Table[ \t]+00000007" "seven exports")
set(ordinal 0)
foreach(name npiGetSupportedVer npiGetCopyright npiGetTransitionInfo npiInitialize npiGetFrame
             npiCloseHandle npiConfigDialog)
    expect("\\[ +${ordinal}\\] ${name}\n" "${name} at ordinal ${ordinal} + 1, undecorated")
    math(EXPR ordinal "${ordinal} + 1")
endforeach()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
foreach(line IN LISTS imports)
    string(REPLACE "DLL Name: " "" dll_name "${line}")
    string(TOUPPER "${dll_name}" dll_name)
    if(NOT dll_name MATCHES "^(KERNEL32|USER32|MSVCRT)\\.DLL$")
        string(APPEND errors "\n  imports ${dll_name}, not a system DLL")
    endif()
endforeach()

if(errors)
    message(FATAL_ERROR "morvex.dll layout:${errors}")
endif()
message(STATUS "morvex.dll: exports and imports as expected (${imports})")
