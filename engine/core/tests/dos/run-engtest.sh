#!/usr/bin/env bash
# run-engtest.sh ENGTEST.EXE [ARG] - runs the DOS test program in DOSBox in a
# fresh folder and passes or fails with what it wrote to ENGTEST.TXT.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../../.." && pwd)
dir=$(mktemp -d -t engtest.XXXXXX)
trap 'rm -rf "$dir"' EXIT
cp "$1" "$dir/ENGTEST.EXE"
"$root/scripts/dosbox-run.sh" "$dir" "ENGTEST.EXE ${2:-}" 120
tr -d '\r' < "$dir/ENGTEST.TXT"
tail -n 1 "$dir/ENGTEST.TXT" | tr -d '\r' | grep -q ' passed, 0 failed$'
