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

# krarun_world(NAME name SOURCE dir OUT dir TARGET prefix [FILES companion...])
# A test world in the toolkit's text form: SOURCE/NAME.krt is built by
# kratool into OUT/NAME/NAME.KRA, in a folder of its own with the files it
# brings (FILES, from SOURCE), and is rebuilt when any of them changes; the
# build target is named prefix + NAME.
function(krarun_world)
  cmake_parse_arguments(W "" "NAME;SOURCE;OUT;TARGET" "FILES" ${ARGN})
  set(dir ${W_OUT}/${W_NAME})
  set(copies)
  set(deps kratool ${W_SOURCE}/${W_NAME}.krt)
  foreach(f ${W_FILES})
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy ${W_SOURCE}/${f} ${dir}/${f})
    list(APPEND deps ${W_SOURCE}/${f})
  endforeach()
  add_custom_command(OUTPUT ${dir}/${W_NAME}.KRA
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND kratool build ${W_SOURCE}/${W_NAME}.krt -o ${dir}/${W_NAME}.KRA
    ${copies}
    DEPENDS ${deps}
    COMMENT "Building the test world ${W_NAME}")
  add_custom_target(${W_TARGET}${W_NAME} ALL DEPENDS ${dir}/${W_NAME}.KRA)
endfunction()
