# Fails when examples/sample.cnd differs from what make-sample writes now
# (run through EMULATOR, when given, for a cross-built make-sample).
execute_process(COMMAND ${EMULATOR} ${MAKE_SAMPLE} ${WORK}/sample-now.cnd RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "make-sample failed: ${rc}")
endif()
file(SHA256 ${SAMPLE} committed)
file(SHA256 ${WORK}/sample-now.cnd current)
if(NOT committed STREQUAL current)
  message(FATAL_ERROR "examples/sample.cnd is stale: run build/make-sample examples/sample.cnd")
endif()
