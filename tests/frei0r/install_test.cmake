# `cmake --install` into a scratch prefix puts the plug-ins into
# lib/frei0r-1/ and Kdenlive's descriptions into share/kdenlive/transitions/,
# one of each per transition. Then melt finds the plug-ins the way it finds
# an install in /usr/local, without FREI0R_PATH: the prefix is mounted on
# /usr/local in a mount namespace of melt's own (MLT's default frei0r path
# holds /usr/local/lib/frei0r-1, Kdenlive's data folders /usr/local/share).
# Where no namespace can be made, melt is pointed at the prefix's
# lib/frei0r-1 through FREI0R_PATH instead, and the test says so.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
    RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

file(GLOB plugins RELATIVE ${PREFIX}/lib/frei0r-1 ${PREFIX}/lib/frei0r-1/*.so)
list(LENGTH plugins count)
if(NOT count EQUAL ${COUNT})
    message(FATAL_ERROR "expected ${COUNT} plug-ins in ${PREFIX}/lib/frei0r-1, found: ${plugins}")
endif()
foreach(plugin IN LISTS plugins)
    string(REGEX REPLACE "\\.so$" ".xml" description "frei0r_${plugin}")
    if(NOT EXISTS ${PREFIX}/share/kdenlive/transitions/${description})
        message(FATAL_ERROR "no Kdenlive description ${PREFIX}/share/kdenlive/transitions/${description} for ${plugin}")
    endif()
endforeach()
file(GLOB descriptions ${PREFIX}/share/kdenlive/transitions/*)
list(LENGTH descriptions count)
if(NOT count EQUAL ${COUNT})
    message(FATAL_ERROR "expected ${COUNT} descriptions in ${PREFIX}/share/kdenlive/transitions, found: ${descriptions}")
endif()

unset(ENV{FREI0R_PATH})
unset(ENV{MLT_FREI0R_PLUGIN_PATH})
execute_process(COMMAND unshare --map-root-user --mount sh -c "mount --bind \"$0\" /usr/local && exec melt -query transitions" ${PREFIX}
    RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
if(status EQUAL 0)
    set(how "from /usr/local, its default path")
else()
    message(STATUS "no mount namespace here (${errors}): melt is pointed at ${PREFIX}/lib/frei0r-1 through FREI0R_PATH")
    set(ENV{FREI0R_PATH} ${PREFIX}/lib/frei0r-1)
    execute_process(COMMAND melt -query transitions
        RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_QUIET)
    set(how "through FREI0R_PATH")
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "melt -query transitions failed: ${status}")
    endif()
endif()
foreach(plugin IN LISTS plugins)
    string(REGEX REPLACE "\\.so$" "" name "${plugin}")
    string(FIND "${listing}" "  - frei0r.${name}\n" at)
    if(at LESS 0)
        message(FATAL_ERROR "melt does not list the installed frei0r.${name} (${how}):\n${listing}")
    endif()
endforeach()
message(STATUS "melt lists the ${COUNT} installed plug-ins ${how}")
file(REMOVE_RECURSE ${PREFIX})
