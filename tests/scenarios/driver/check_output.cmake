# Runs the driver on a file meant to fail, then on a file that does not
# exist; the output must be exactly the expected text, the exit status 1.
execute_process(COMMAND ${SIM} ${FILE} driver/failing/no-such-file.tws
                OUTPUT_VARIABLE out RESULT_VARIABLE status)
file(READ ${EXPECTED} want)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "the driver exited ${status} on ${FILE}, not 1; output:\n${out}")
endif()
if(NOT out STREQUAL want)
  message(FATAL_ERROR "output of ${FILE} differs.\n--- got:\n${out}--- expected:\n${want}")
endif()
