# krarun_test(NAME name WORLD file SCRIPT file [QUICK] [ENGINE file] [OUT dir]
#             [ADD path...])
# A world regression test: the headless runner plays WORLD following the key
# SCRIPT, and the test passes when every expectation of the script holds.
# QUICK skips the engine's start-up questions; ENGINE runs another DOS
# program than build/KRA.EXE; screens go to OUT (default: a folder named
# after the test in the current binary folder); ADD puts more files or whole
# folders into the run's C: folder.
function(krarun_test)
  cmake_parse_arguments(K "QUICK" "NAME;WORLD;SCRIPT;ENGINE;OUT" "ADD" ${ARGN})
  if(NOT BUILD_TESTING)
    return()
  endif()
  set(args)
  if(K_QUICK)
    list(APPEND args -q)
  endif()
  if(K_ENGINE)
    list(APPEND args -x ${K_ENGINE})
  endif()
  foreach(extra ${K_ADD})
    list(APPEND args -a ${extra})
  endforeach()
  if(NOT K_OUT)
    set(K_OUT ${CMAKE_CURRENT_BINARY_DIR}/${K_NAME})
  endif()
  add_test(NAME ${K_NAME} COMMAND $<TARGET_FILE:krarun> ${args} -o ${K_OUT} ${K_WORLD} ${K_SCRIPT})
endfunction()
