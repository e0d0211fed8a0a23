#!/usr/bin/env bash
# bench/cpu/run.sh [BUILD_DIR] - the interpreter's speed on CPUBENCH.COM and,
# in the same run, DOSBox's (normal core, cycles=max) on the same program.
# DOSBox's start-up and shut-down are measured with an empty program and
# taken off its times. Three alternating rounds; medians are printed.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
com=$build/bench/cpu/CPUBENCH.COM
dir=$(mktemp -d -t cpubench-XXXXXX)
trap 'rm -rf "$dir"' EXIT
cp "$com" "$dir/CPUBENCH.COM"
printf '\xB8\x00\x4C\xCD\x21' > "$dir/EMPTY.COM"   # mov ax, 4C00h; int 21h

now() { date +%s.%N; }
dosbox_time() {
  local t0 t1
  t0=$(now)
  DOSBOX_CORE=normal DOSBOX_CYCLES=max "$root/scripts/dosbox-run.sh" "$dir" "$1" 300
  t1=$(now)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }'
}
median() { printf '%s\n' "$@" | sort -g | sed -n "$(( ($# + 1) / 2 ))p"; }

ours=() dosbox=() empty=() insns=0
for round in 1 2 3; do
  line=$("$build/bench/cpu/cpu_bench" "$com")
  insns=${line%% *}
  ours+=("$(echo "$line" | sed -E 's/.* in ([0-9.]+) s.*/\1/')")
  dosbox+=("$(dosbox_time CPUBENCH.COM)")
  empty+=("$(dosbox_time EMPTY.COM)")
done
o=$(median "${ours[@]}"); d=$(median "${dosbox[@]}"); e=$(median "${empty[@]}")
awk -v n="$insns" -v o="$o" -v d="$d" -v e="$e" 'BEGIN {
  net = d - e
  printf "instructions: %d\n", n
  printf "quon86:  %.3f s  %.1f M instructions/s\n", o, n / o / 1e6
  printf "DOSBox normal core, cycles=max: %.3f s (%.3f s less %.3f s start-up)  %.1f M instructions/s\n", net, d, e, n / net / 1e6
  printf "ratio: %.2f times DOSBox\n", net / o
}'
