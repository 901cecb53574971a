# Checks morvex.dll's headers: for ARCH x86 a PE32 i386 DLL, for x64 a
# PE32+ AMD64 one; named "morvex.dll" in its export directory, exporting
# exactly the seven functions, undecorated, at ordinals 1 to 7; importing
# nothing but system DLLs; no time stamp; stripped (no symbols, no .debug_*
# sections) and linked by .gnu_debuglink to its debug file, which lies
# beside it.
#
#   cmake -DOBJDUMP=... -DDLL=... -DARCH=x86|x64 -P check_dll_layout.cmake
execute_process(COMMAND ${OBJDUMP} -p -h ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "objdump failed on ${DLL}")
endif()

set(errors "")
# Functions, not macros: a macro would parse the regular expressions' escapes
# a second time.
function(expect regex what)
    if(NOT dump MATCHES "${regex}")
        set(errors "${errors}\n  ${what}" PARENT_SCOPE)
    endif()
endfunction()
function(refuse regex what)
    if(dump MATCHES "${regex}")
        set(errors "${errors}\n  ${what}" PARENT_SCOPE)
    endif()
endfunction()

if(ARCH STREQUAL "x86")
    expect("file format pei-i386" "PE32 i386 image")
    expect("Magic[ \t]+010b" "PE32 optional header")
    expect("Characteristics[^\n]*\n([^\n]*\n)*[^\n]*32 bit words" "32-bit machine characteristic")
elseif(ARCH STREQUAL "x64")
    expect("file format pei-x86-64" "PE32+ AMD64 image")
    expect("Magic[ \t]+020b" "PE32+ optional header")
    expect("Characteristics[^\n]*\n([^\n]*\n)*[^\n]*large address aware" "large-address-aware characteristic")
    expect("DllCharacteristics[^\n]*\n([^\n]*\n)*[^\n]*HIGH_ENTROPY_VA" "high-entropy address space layout")
else()
    message(FATAL_ERROR "ARCH must be x86 or x64, not '${ARCH}'")
endif()
expect("Characteristics[^\n]*\n([^\n]*\n)*[^\n]*DLL" "DLL characteristic")
expect("DllCharacteristics[^\n]*\n([^\n]*\n)*[^\n]*DYNAMIC_BASE" "relocatable (DYNAMIC_BASE)")
expect("DllCharacteristics[^\n]*\n([^\n]*\n)*[^\n]*NX_COMPAT" "NX_COMPAT")
expect("Time/Date[ \t]+Thu Jan  1 00:00:00 1970" "no time stamp")
expect("Name[ \t]+[0-9a-f]+ morvex\\.dll" "export directory names morvex.dll")
expect("Ordinal Base[ \t]+1\n" "ordinal base 1")
expect("Export Address Table[ \t]+00000007" "seven exports")
set(ordinal 0)
foreach(name npiGetSupportedVer npiGetCopyright npiGetTransitionInfo npiInitialize npiGetFrame
             npiCloseHandle npiConfigDialog)
    expect("\\[ +${ordinal}\\] ${name}\n" "${name} at ordinal ${ordinal} + 1, undecorated")
    math(EXPR ordinal "${ordinal} + 1")
endforeach()

expect("symbols stripped" "symbol table stripped")
refuse(" \\.debug_[a-z]+ " "no .debug_* section")
expect(" \\.gnu_debuglink " ".gnu_debuglink section")
expect(" \\.reloc " "base relocations kept")
expect(" \\.rsrc " "resources (string table, version)")

# The debug information the DLL no longer carries is beside it.
execute_process(COMMAND ${OBJDUMP} -h ${DLL}.debug OUTPUT_VARIABLE debug_sections RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT debug_sections MATCHES " \\.debug_info ")
    string(APPEND errors "\n  ${DLL}.debug holds the debug information")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
foreach(line IN LISTS imports)
    string(REPLACE "DLL Name: " "" dll_name "${line}")
    string(TOUPPER "${dll_name}" dll_name)
    if(NOT dll_name MATCHES "^(KERNEL32|USER32|MSVCRT)\\.DLL$")
        string(APPEND errors "\n  imports ${dll_name}, not a system DLL")
    endif()
endforeach()

if(errors)
    message(FATAL_ERROR "${DLL} layout:${errors}")
endif()
message(STATUS "${DLL} (${ARCH}): headers, exports, imports and sections as expected (${imports})")
