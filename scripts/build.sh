#!/usr/bin/env bash
# build.sh [--play] - set up the machine if needed, then configure and build
# into build/ (quon86, KRA.EXE and the demo world side by side at its top).
#
# The test build (default) has everything: clang (for the fuzzers'
# sanitizers), the tests, fuzzers and benchmarks, warnings as errors.
# With --play only what playing needs is installed and built, with the
# distribution's default compiler; a test build already there is reused.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${QUON_BUILD_DIR:-$ROOT/build}
cached() { sed -n "s/^$1:[A-Z]*=//p" "$BUILD/CMakeCache.txt" 2>/dev/null; }

if [ "${1:-}" = --play ]; then
  "$ROOT/scripts/setup.sh" --play
  if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DBUILD_TESTING=OFF >/dev/null
  fi
  exec cmake --build "$BUILD" --target quon86 kra_exe demo_world
fi

"$ROOT/scripts/setup.sh"
# A play build's cache is turned into a test build (another compiler
# needs a fresh cache).
if [ -f "$BUILD/CMakeCache.txt" ] && [ "$(basename "$(cached CMAKE_CXX_COMPILER)")" != clang++ ]; then
  rm -rf "$BUILD/CMakeCache.txt" "$BUILD/CMakeFiles"
fi
if [ ! -f "$BUILD/CMakeCache.txt" ] || [ "$(cached BUILD_TESTING)" != ON ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
        -DBUILD_TESTING=ON >/dev/null
fi
cmake --build "$BUILD"
