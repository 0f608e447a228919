# Runs the driver on a file meant to fail; the output must be exactly the
# expected text and the exit status non-zero.
execute_process(COMMAND ${SIM} ${FILE} OUTPUT_VARIABLE out RESULT_VARIABLE status)
file(READ ${EXPECTED} want)
if(status EQUAL 0)
  message(FATAL_ERROR "the driver exited 0 on ${FILE}; output:\n${out}")
endif()
if(NOT out STREQUAL want)
  message(FATAL_ERROR "output of ${FILE} differs.\n--- got:\n${out}--- expected:\n${want}")
endif()
