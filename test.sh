#!/usr/bin/env bash
# test.sh - install what is missing, build, and run every test.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")" && pwd)
"$ROOT/scripts/build.sh"
BUILD=${QUON_BUILD_DIR:-$ROOT/build}
cd "$BUILD"
exec ctest --output-on-failure -j"$(nproc)" "$@"
