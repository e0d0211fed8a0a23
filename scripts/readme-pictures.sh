#!/usr/bin/env bash
# readme-pictures.sh - writes the README's pictures of the demo world anew
# into docs/pictures/: the engine's own screens (title, village, forest) and
# a short walk as a GIF, recorded by krarun with the project's PNG and GIF
# writers, and kratool map's overview of the boards.  Run after a build.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${QUON_BUILD_DIR:-$ROOT/build}
OUT=${1:-$ROOT/docs/pictures}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$BUILD/krarun" -q -o "$work" "$BUILD/DEMO.KRA" "$ROOT/docs/pictures/demo.keys" 2>/dev/null
"$BUILD/kratool" map "$BUILD/DEMO.KRA" -o "$work"
mkdir -p "$OUT"
for f in title.png village.png forest.png walk.gif; do cp "$work/$f" "$OUT/demo-$f"; done
cp "$work/DEMO-overview.png" "$OUT/demo-overview.png"
echo "readme-pictures: written into $OUT"
