# Builds morvex.dll a second time in a fresh tree elsewhere and compares the
# bytes of the DLL and of its debug file with the first tree's: the same
# sources must give the same bytes, whatever the tree's path or the time.
#
#   cmake -DSOURCE=... -DTREE=... -DTOOLCHAIN=... -DBUILD_TYPE=... -DDLL=...
#         -P check_reproducible.cmake
file(REMOVE_RECURSE ${TREE})
execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${TREE} -G Ninja -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}
        -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DMORVEX_WERROR=ON -DBUILD_TESTING=OFF
    OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot configure the second tree ${TREE}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${TREE} --target morvex --parallel 4
    OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot build morvex.dll in the second tree ${TREE}")
endif()
get_filename_component(name ${DLL} NAME)
get_filename_component(first_tree ${DLL} DIRECTORY)
foreach(file ${name} ${name}.debug)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${first_tree}/${file} ${TREE}/${file}
        RESULT_VARIABLE different)
    if(different)
        message(FATAL_ERROR "${file} differs between ${first_tree} and the second tree ${TREE}")
    endif()
    file(SHA256 ${TREE}/${file} digest)
    message(STATUS "${file}: the same bytes in both trees (SHA-256 ${digest})")
endforeach()
file(REMOVE_RECURSE ${TREE})
