#!/usr/bin/env bash
# test.sh - install what is missing, build, and run every test. The main
# programs are also built with the distribution's default compiler (g++),
# warnings as errors, into build-gcc/, so that a break there is caught too.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")" && pwd)
"$ROOT/scripts/build.sh"
BUILD=${QUON_BUILD_DIR:-$ROOT/build}
GCC_BUILD=$BUILD-gcc
if [ ! -f "$GCC_BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$GCC_BUILD" -G Ninja -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc \
        -DBUILD_TESTING=OFF -DQUON_WERROR=ON >/dev/null
fi
"$ROOT/scripts/quiet-build.sh" "$GCC_BUILD/build.log" cmake --build "$GCC_BUILD" --target quon86 kratool krarun
cd "$BUILD"
exec ctest --output-on-failure -j"$(nproc)" "$@"
