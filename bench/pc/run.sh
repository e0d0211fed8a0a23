#!/usr/bin/env bash
# bench/pc/run.sh [BUILD_DIR] [ROUNDS] - the emulated PC's services on
# PCBENCH.EXE (files, find first, console, clock) in our machine, run in
# virtual time as the headless tools run it, and in DOSBox (normal core,
# cycles=max) in the same run. DOSBox's start-up and shut-down are measured
# with an empty program and taken off its times. Three alternating rounds;
# medians are printed, and the two checksums must agree.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
rounds=${2:-16}
exe=$build/bench/pc/PCBENCH.EXE
ours_dir=$(mktemp -d -t pcbench-ours-XXXXXX)
dosbox_dir=$(mktemp -d -t pcbench-dosbox-XXXXXX)
trap 'rm -rf "$ours_dir" "$dosbox_dir"' EXIT
cp "$exe" "$ours_dir/PCBENCH.EXE"
cp "$exe" "$dosbox_dir/PCBENCH.EXE"
printf '\xB8\x00\x4C\xCD\x21' > "$dosbox_dir/EMPTY.COM"   # mov ax, 4C00h; int 21h

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
dosbox_time() {
  local t0 t1
  t0=$(now)
  DOSBOX_CORE=normal DOSBOX_CYCLES=max "$root/scripts/dosbox-run.sh" "$dosbox_dir" "$1" 300
  t1=$(now)
  elapsed "$t0" "$t1"
}
median() { printf '%s\n' "$@" | sort -g | sed -n "$(( ($# + 1) / 2 ))p"; }

ours=() dosbox=() empty=()
for round in 1 2 3; do
  t0=$(now)
  "$build/bench/pc/pc_bench" "$ours_dir" "PCBENCH.EXE $rounds" > "$ours_dir/bench.out"
  t1=$(now)
  ours+=("$(elapsed "$t0" "$t1")")
  dosbox+=("$(dosbox_time "PCBENCH.EXE $rounds")")
  empty+=("$(dosbox_time EMPTY.COM)")
done
cat "$ours_dir/bench.out"
if ! cmp -s <(tr -d '\r' < "$ours_dir/PCBENCH.TXT") <(tr -d '\r' < "$dosbox_dir/PCBENCH.TXT"); then
  echo "checksums differ: ours '$(cat "$ours_dir/PCBENCH.TXT")', DOSBox '$(cat "$dosbox_dir/PCBENCH.TXT")'" >&2
  exit 1
fi
o=$(median "${ours[@]}"); d=$(median "${dosbox[@]}"); e=$(median "${empty[@]}")
awk -v r="$rounds" -v o="$o" -v d="$d" -v e="$e" -v sum="$(tr -d '\r' < "$ours_dir/PCBENCH.TXT")" 'BEGIN {
  net = d - e
  printf "PCBENCH.EXE %d rounds (%s)\n", r, sum
  printf "quon86 machine, virtual time:   %.3f s (whole process)\n", o
  printf "DOSBox normal core, cycles=max: %.3f s (%.3f s less %.3f s start-up)\n", net, d, e
  printf "ratio: %.2f times DOSBox\n", net / o
}'
