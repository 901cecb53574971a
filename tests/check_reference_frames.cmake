# The native library paints the frames docs/reference-frames.txt lists.
# After an intended change of frames (a new major version), regenerate it:
#   build/native/reference_frames > docs/reference-frames.txt
execute_process(COMMAND ${PROGRAM} OUTPUT_FILE ${OUT} RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${PROGRAM} failed (${failed})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${EXPECTED} RESULT_VARIABLE differ)
if(differ)
    execute_process(COMMAND diff ${EXPECTED} ${OUT} OUTPUT_VARIABLE lines)
    message(FATAL_ERROR "the frames differ from ${EXPECTED}:\n${lines}")
endif()
