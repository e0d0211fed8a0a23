#!/usr/bin/env bash
# run-engtest.sh ENGTEST.EXE FIXTURES KRATOOL [ARG] - runs the DOS test program
# in DOSBox in a fresh folder holding the test worlds, and passes or fails with
# what it wrote to ENGTEST.TXT.  Then the world and the saved game that the
# engine wrote there must read back through the toolkit: dumped to text and
# built again, they give the same bytes.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../../.." && pwd)
exe=$1 fixtures=$2 kratool=$3 arg=${4:-}
dir=$(mktemp -d -t engtest.XXXXXX)
trap 'rm -rf "$dir"' EXIT
cp "$exe" "$dir/ENGTEST.EXE"
cp "$fixtures"/* "$dir/"
mkdir "$dir/"'KEEP.$K$'           # in the way of a save (see TestFailedSave)
"$root/scripts/dosbox-run.sh" "$dir" "ENGTEST.EXE $arg" 120
tr -d '\r' < "$dir/ENGTEST.TXT"
tail -n 1 "$dir/ENGTEST.TXT" | tr -d '\r' | grep -q ' passed, 0 failed$'
for written in DOSW.KRA DOSW.SAV; do
  "$kratool" dump "$dir/$written" -o "$dir/again.krt"
  "$kratool" build "$dir/again.krt" -o "$dir/again.${written##*.}"
  cmp "$dir/$written" "$dir/again.${written##*.}"
done
echo "the engine's world and saved game read back through the toolkit"
