# The host guide travels alone in the Windows package: it must link no file
# (the package holds only what it lists), and the example host it shows must
# be, byte for byte, the example_host.c that the tests compile and run.
#
#   cmake -DGUIDE=... -DEXAMPLE=... -P check_host_guide.cmake
file(READ ${GUIDE} guide)
file(READ ${EXAMPLE} example)
if(guide MATCHES "\\]\\(")
    message(FATAL_ERROR "${GUIDE} links a file: the package holds none but those it lists")
endif()
string(FIND "${guide}" "```c\n${example}```\n" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${GUIDE} does not show ${EXAMPLE} as it stands")
endif()
message(STATUS "${GUIDE}: no links, shows ${EXAMPLE} as it stands")
