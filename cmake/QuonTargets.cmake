# Helpers for the host's own targets: warnings as errors in our code,
# GoogleTest executables registered with CTest, and libFuzzer targets with
# a short run in the suite.

# Warnings are errors in our own test builds; a player's build (another
# compiler, newer warnings) only shows them.
option(QUON_WERROR "Treat warnings in our own code as errors" ${BUILD_TESTING})
set(QUON_WARNINGS -Wall -Wextra -Wpedantic -Wshadow)
# GCC 12 reports impossible overlapping copies inside std::string's own
# concatenation when it inlines it at -O2 and above (a known false alarm of
# its -Wrestrict); clang has no such warning to lose.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND QUON_WARNINGS -Wno-restrict)
endif()
if(QUON_WERROR)
  list(APPEND QUON_WARNINGS -Werror)
endif()

function(quon_warnings target)
  target_compile_options(${target} PRIVATE ${QUON_WARNINGS})
endfunction()

# quon_add_gtest(NAME SOURCES src... [LIBS lib...])
function(quon_add_gtest name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  quon_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       DISCOVERY_TIMEOUT 60)
endfunction()

# quon_add_fuzzer(NAME SOURCES src... [RUNS n] [SECONDS s] [CORPUS dir])
# Builds a libFuzzer target with AddressSanitizer and UndefinedBehaviorSanitizer
# (only when the compiler is clang) and adds a short run of it to the suite.
# The sources are compiled into the target itself so that the code under test
# carries the sanitizers too.
function(quon_add_fuzzer name)
  cmake_parse_arguments(F "" "RUNS;SECONDS;CORPUS" "SOURCES;INCLUDES" ${ARGN})
  if(NOT BUILD_TESTING)
    return()
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(STATUS "fuzz target ${name} skipped: needs clang")
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  quon_warnings(${name})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${F_INCLUDES})
  set(san -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(${name} PRIVATE ${san} -O1 -g)
  target_link_options(${name} PRIVATE ${san})
  if(NOT F_RUNS)
    set(F_RUNS 20000)
  endif()
  if(NOT F_SECONDS)
    set(F_SECONDS 30)
  endif()
  set(args -runs=${F_RUNS} -max_total_time=${F_SECONDS} -seed=1 -timeout=10 -rss_limit_mb=2048)
  if(F_CORPUS)
    list(APPEND args ${F_CORPUS})
  endif()
  add_test(NAME ${name}.short_run COMMAND ${name} ${args})
  set_tests_properties(${name}.short_run PROPERTIES LABELS fuzz)
endfunction()
