# Runs one QtTest suite through the cross-compiling emulator (Wine) and shows what it wrote.
# A Windows program under Wine writes nothing to a standard output that is not a console, so the
# suite writes its plain-text log to a file, which is then printed for CTest.
#   cmake -DEMULATOR=<a|b> -DPROGRAM=<suite.exe> -DLOG=<file> -P run-emulated-qtest.cmake
string(REPLACE "|" ";" emulator "${EMULATOR}")
file(REMOVE "${LOG}")
execute_process(COMMAND ${emulator} "${PROGRAM}" -o "${LOG},txt" RESULT_VARIABLE result)
if(EXISTS "${LOG}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E cat "${LOG}")
else()
  message("${PROGRAM} wrote no log")
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with ${result}")
endif()
