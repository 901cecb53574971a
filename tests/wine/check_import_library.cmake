# The import library a Visual Studio host links with, morvex.lib: every
# export of the .def file as an import header of the short format (what
# lib.exe writes, and what a 32-bit link with SafeSEH on accepts; GNU
# dlltool's object files are refused there), under the symbols the linker
# looks up - on 32-bit x86 the __stdcall decoration of the header's
# declaration (_npiGetFrame@16 for a plain call, __imp__npiGetFrame@16 for
# a dllimport one), imported by the name with the decoration taken off
# (name type "undecorate": the DLL's own npiGetFrame); on x64 the plain
# name (npiGetFrame, __imp_npiGetFrame), imported as it is.
#
#   cmake -DREADOBJ=llvm-readobj -DLIBRARY=morvex.lib -DDEF=morvex.def
#         -DARCH=x86|x64 -P check_import_library.cmake
execute_process(COMMAND ${READOBJ} ${LIBRARY} OUTPUT_VARIABLE members RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${READOBJ} cannot read ${LIBRARY}")
endif()
string(REGEX MATCHALL "Format: COFF-import-file" headers "${members}")
list(LENGTH headers header_count)

file(STRINGS "${DEF}" lines REGEX "^[ \t]+npi")
set(problems "")
set(count 0)
foreach(line IN LISTS lines)
    string(REGEX MATCH "npi[A-Za-z]+" name "${line}")
    math(EXPR count "${count} + 1")
    if(ARCH STREQUAL "x86")
        set(pattern "Name type: undecorate\nSymbol: __imp__${name}@[0-9]+\nSymbol: _${name}@[0-9]+\n")
    else()
        set(pattern "Name type: name\nSymbol: __imp_${name}\nSymbol: ${name}\n")
    endif()
    if(NOT members MATCHES "${pattern}")
        string(APPEND problems "  ${name}: no short import header with the symbols a linker looks up\n")
    endif()
endforeach()
if(NOT count EQUAL 7)
    string(APPEND problems "  ${count} exports in ${DEF}, not 7\n")
endif()
if(NOT header_count EQUAL count)
    string(APPEND problems "  ${header_count} short import headers for ${count} exports\n")
endif()
if(problems)
    message(FATAL_ERROR "${LIBRARY}:\n${problems}")
endif()
message(STATUS "${LIBRARY}: the ${count} exports as short import headers, under the names a linker looks up")
