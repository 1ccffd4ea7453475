# Runs a generator that writes one file (its only argument) and fails unless the file it wrote is
# the committed one, byte for byte. cmake -DPYTHON=... -DGENERATOR=... -DCOMMITTED=... -DOUTPUT=...
execute_process(COMMAND ${PYTHON} ${GENERATOR} ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed: ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${COMMITTED}
  RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "${COMMITTED} is not what ${GENERATOR} writes; run it and commit the file "
    "with the script")
endif()
