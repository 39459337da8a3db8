# Runs the table generator and fails unless its output equals the committed
# header byte for byte. Inputs: GENERATOR, COMMITTED, OUTPUT (a scratch path).
execute_process(COMMAND ${GENERATOR} --force ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed (${status})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${COMMITTED} ${OUTPUT}
                RESULT_VARIABLE different)
if(different)
  find_program(DIFF_PROGRAM diff)
  if(DIFF_PROGRAM)
    execute_process(COMMAND ${DIFF_PROGRAM} -u ${COMMITTED} ${OUTPUT})
  endif()
  message(FATAL_ERROR "${COMMITTED} differs from what the generator writes; "
                      "regenerate it with: gen_power_tables --force ${COMMITTED}")
endif()
