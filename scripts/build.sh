#!/usr/bin/env bash
# build.sh - set up the machine if needed, then configure and build both
# programs into build/ (quon86 and KRA.EXE side by side at its top).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
"$ROOT/scripts/setup.sh"
BUILD=${QUON_BUILD_DIR:-$ROOT/build}
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
fi
cmake --build "$BUILD"
