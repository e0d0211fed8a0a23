# Building 16-bit DOS programs: Free Pascal i8086-msdos programs (large model,
# 8086 code only, range/I/O/overflow/stack checks on) and NASM .COM files.
# The cross compiler lives in .toolchain/, built by scripts/setup.sh.

set(QUON_FPC_MSDOS "${CMAKE_SOURCE_DIR}/.toolchain/fpc-i8086/bin/fpc-msdos"
    CACHE FILEPATH "Free Pascal i8086-msdos compiler wrapper")
if(NOT EXISTS "${QUON_FPC_MSDOS}")
  message(FATAL_ERROR "No i8086-msdos cross compiler at ${QUON_FPC_MSDOS}: run scripts/setup.sh")
endif()
find_program(QUON_NASM nasm)
find_program(QUON_FPC_HOST fpc REQUIRED)

set(QUON_FPC_DOS_FLAGS -O2 -Cr -Ci -Co -Ct -Xm -vew)
set(QUON_SCAN8086 "${CMAKE_SOURCE_DIR}/scripts/scan8086.py")

# fpc_dos_program(TARGET t SOURCE main.pas OUTPUT NAME.EXE
#                 [OUTPUT_DIR dir] [UNIT_DIRS dir...] [FLAGS flag...] [NO_SCAN]
#                 [ENGINE_TABLES])
# Builds OUTPUT (in OUTPUT_DIR, by default the current binary directory) and
# adds a test that scans its code for instructions an 8086 cannot execute.
# ENGINE_TABLES: the program uses the engine's units, which include the
# tables generated from the toolkit (engine/CMakeLists.txt).
function(fpc_dos_program)
  cmake_parse_arguments(P "NO_SCAN;ENGINE_TABLES" "TARGET;SOURCE;OUTPUT;OUTPUT_DIR" "UNIT_DIRS;FLAGS" ${ARGN})
  if(NOT P_OUTPUT_DIR)
    set(P_OUTPUT_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  get_filename_component(src "${P_SOURCE}" ABSOLUTE)
  get_filename_component(srcdir "${src}" DIRECTORY)
  set(out "${P_OUTPUT_DIR}/${P_OUTPUT}")
  get_filename_component(stem "${P_OUTPUT}" NAME_WE)
  set(map "${P_OUTPUT_DIR}/${stem}.map")
  set(units "${CMAKE_CURRENT_BINARY_DIR}/${P_TARGET}.units")
  set(dirs "${srcdir}")
  foreach(d ${P_UNIT_DIRS})
    get_filename_component(ad "${d}" ABSOLUTE)
    list(APPEND dirs "${ad}")
  endforeach()
  get_filename_component(tc "${QUON_FPC_MSDOS}" DIRECTORY)
  set(deps "${src}" "${tc}/../.recipe")
  set(unit_flags "")
  foreach(d ${dirs})
    file(GLOB found CONFIGURE_DEPENDS "${d}/*.pas" "${d}/*.pp" "${d}/*.inc")
    list(APPEND deps ${found})
    list(APPEND unit_flags "-Fu${d}" "-Fi${d}")
  endforeach()
  if(P_ENGINE_TABLES)
    list(APPEND unit_flags "-Fi${TORVA_TABLES_DIR}")
    list(APPEND deps ${TORVA_TABLES})
  endif()
  add_custom_command(
    OUTPUT "${out}" "${map}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${units}"
    COMMAND "${CMAKE_SOURCE_DIR}/scripts/quiet-build.sh" "${units}/build.log"
            "${QUON_FPC_MSDOS}" ${QUON_FPC_DOS_FLAGS} ${P_FLAGS} ${unit_flags}
            "-FU${units}" "-o${out}" "${src}"
    DEPENDS ${deps}
    COMMENT "Building DOS program ${P_OUTPUT}"
    VERBATIM)
  add_custom_target(${P_TARGET} ALL DEPENDS "${out}")
  if(NOT P_NO_SCAN AND BUILD_TESTING)
    add_test(NAME ${P_TARGET}.8086_only
             COMMAND ${Python3_EXECUTABLE} ${QUON_SCAN8086} "${out}" "${map}")
  endif()
endfunction()

# nasm_com(TARGET t SOURCE prog.asm OUTPUT PROG.COM [INCLUDE_DIRS dir...])
function(nasm_com)
  cmake_parse_arguments(N "" "TARGET;SOURCE;OUTPUT" "INCLUDE_DIRS;DEPENDS" ${ARGN})
  if(NOT QUON_NASM)
    message(FATAL_ERROR "nasm is needed to assemble ${N_OUTPUT}")
  endif()
  get_filename_component(src "${N_SOURCE}" ABSOLUTE)
  get_filename_component(srcdir "${src}" DIRECTORY)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${N_OUTPUT}")
  set(inc "-I${srcdir}/")
  foreach(d ${N_INCLUDE_DIRS})
    get_filename_component(ad "${d}" ABSOLUTE)
    list(APPEND inc "-I${ad}/")
  endforeach()
  add_custom_command(
    OUTPUT "${out}"
    COMMAND "${QUON_NASM}" -f bin ${inc} -o "${out}" "${src}"
    DEPENDS "${src}" ${N_DEPENDS}
    COMMENT "Assembling ${N_OUTPUT}"
    VERBATIM)
  add_custom_target(${N_TARGET} ALL DEPENDS "${out}")
endfunction()
