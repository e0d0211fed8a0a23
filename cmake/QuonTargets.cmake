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

# The fuzzers' instrumentation: coverage for libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, with -fsanitize=fuzzer added at the link.
set(QUON_FUZZ_SANITIZERS address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
macro(quon_fuzz_enabled out)
  if(BUILD_TESTING AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(${out} TRUE)
  else()
    set(${out} FALSE)
  endif()
endmacro()

# quon_sanitized_library(LIB)
# Builds LIB's sources once more with the fuzzers' instrumentation as
# LIB_sanitized, linked to the sanitized copies of the quon_ libraries LIB
# links (and to LIB's other libraries as they are). Call it in LIB's own
# directory after its target_link_libraries. The fuzz targets link these
# copies, so that the code under test carries the sanitizers without every
# target listing its sources again.
function(quon_sanitized_library lib)
  quon_fuzz_enabled(enabled)
  if(NOT enabled)
    return()
  endif()
  get_target_property(sources ${lib} SOURCES)
  add_library(${lib}_sanitized STATIC ${sources})
  quon_warnings(${lib}_sanitized)
  target_include_directories(${lib}_sanitized PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${lib}_sanitized PRIVATE -fsanitize=fuzzer-no-link,${QUON_FUZZ_SANITIZERS} -O1 -g)
  get_target_property(links ${lib} LINK_LIBRARIES)
  if(links)
    list(TRANSFORM links APPEND _sanitized REGEX "^quon_")
    target_link_libraries(${lib}_sanitized PUBLIC ${links})
  endif()
endfunction()

# quon_add_fuzzer(NAME SOURCES src... [LIBS lib...] [RUNS n] [SECONDS s] [CORPUS dir])
# Builds a libFuzzer target with AddressSanitizer and UndefinedBehaviorSanitizer
# (only when the compiler is clang) and adds a short run of it to the suite.
# The code under test comes from the sanitized copies of the LIBS (see
# quon_sanitized_library) or, for a variant no library has, from SOURCES.
function(quon_add_fuzzer name)
  cmake_parse_arguments(F "" "RUNS;SECONDS;CORPUS" "SOURCES;INCLUDES;LIBS" ${ARGN})
  quon_fuzz_enabled(enabled)
  if(NOT enabled)
    if(BUILD_TESTING)
      message(STATUS "fuzz target ${name} skipped: needs clang")
    endif()
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  quon_warnings(${name})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${F_INCLUDES})
  set(san -fsanitize=fuzzer,${QUON_FUZZ_SANITIZERS})
  target_compile_options(${name} PRIVATE ${san} -O1 -g)
  target_link_options(${name} PRIVATE ${san})
  list(TRANSFORM F_LIBS APPEND _sanitized)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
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
