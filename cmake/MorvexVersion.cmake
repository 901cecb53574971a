# The package's version comes from the host header, where hosts read it
# (MORVEX_VERSION_MAJOR, _MINOR, _PATCH and MORVEX_VERSION_STRING in
# include/morvex/npi.h); the build gives it to project() and so to the
# DLLs' version resource and the package's name. Included before project().
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../include/morvex/npi.h" morvex_version_lines
    REGEX "^#define MORVEX_VERSION_(MAJOR|MINOR|PATCH|STRING) ")
foreach(part MAJOR MINOR PATCH)
    string(REGEX MATCH "#define MORVEX_VERSION_${part} ([0-9]+)" matched "${morvex_version_lines}")
    if(NOT matched)
        message(FATAL_ERROR "include/morvex/npi.h: no MORVEX_VERSION_${part}")
    endif()
    set(morvex_version_${part} ${CMAKE_MATCH_1})
endforeach()
set(MORVEX_VERSION "${morvex_version_MAJOR}.${morvex_version_MINOR}.${morvex_version_PATCH}")
string(REGEX MATCH "#define MORVEX_VERSION_STRING \"([^\"]*)\"" matched "${morvex_version_lines}")
if(NOT CMAKE_MATCH_1 STREQUAL MORVEX_VERSION)
    message(FATAL_ERROR "include/morvex/npi.h: MORVEX_VERSION_STRING \"${CMAKE_MATCH_1}\" is not ${MORVEX_VERSION}")
endif()
