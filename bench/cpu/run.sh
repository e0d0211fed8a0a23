#!/usr/bin/env bash
# bench/cpu/run.sh [BUILD_DIR] [ROUNDS] - the interpreter's speed on
# CPUBENCH.COM and, interleaved in the same run, DOSBox's normal and dynamic
# (recompiling) cores at cycles=max on the same program. DOSBox's start-up
# and shut-down are measured with an empty program and taken off its times.
# ROUNDS (default 5) alternating rounds; medians are printed.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
rounds=${2:-5}
com=$build/bench/cpu/CPUBENCH.COM
dir=$(mktemp -d -t cpubench-XXXXXX)
trap 'rm -rf "$dir"' EXIT
cp "$com" "$dir/CPUBENCH.COM"
printf '\xB8\x00\x4C\xCD\x21' > "$dir/EMPTY.COM"   # mov ax, 4C00h; int 21h

now() { date +%s.%N; }
dosbox_time() {  # CORE PROGRAM
  local t0 t1
  t0=$(now)
  DOSBOX_CORE=$1 DOSBOX_CYCLES=max "$root/scripts/dosbox-run.sh" "$dir" "$2" 300
  t1=$(now)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }'
}
median() { printf '%s\n' "$@" | sort -g | sed -n "$(( ($# + 1) / 2 ))p"; }

ours=() normal=() dynamic=() empty_normal=() empty_dynamic=() insns=0
for round in $(seq "$rounds"); do
  line=$("$build/bench/cpu/cpu_bench" "$com")
  insns=${line%% *}
  ours+=("$(echo "$line" | sed -E 's/.* in ([0-9.]+) s.*/\1/')")
  normal+=("$(dosbox_time normal CPUBENCH.COM)")
  empty_normal+=("$(dosbox_time normal EMPTY.COM)")
  dynamic+=("$(dosbox_time dynamic CPUBENCH.COM)")
  empty_dynamic+=("$(dosbox_time dynamic EMPTY.COM)")
done
o=$(median "${ours[@]}")
n=$(median "${normal[@]}"); en=$(median "${empty_normal[@]}")
d=$(median "${dynamic[@]}"); ed=$(median "${empty_dynamic[@]}")
awk -v i="$insns" -v r="$rounds" -v o="$o" -v n="$n" -v en="$en" -v d="$d" -v ed="$ed" 'BEGIN {
  printf "instructions: %d; medians of %d rounds\n", i, r
  printf "quon86:               %.3f s  %6.1f M instructions/s\n", o, i / o / 1e6
  printf "DOSBox normal core:   %.3f s  %6.1f M instructions/s  (%.3f s less %.3f s start-up)\n", n - en, i / (n - en) / 1e6, n, en
  printf "DOSBox dynamic core:  %.3f s  %6.1f M instructions/s  (%.3f s less %.3f s start-up)\n", d - ed, i / (d - ed) / 1e6, d, ed
  printf "ratio: %.2f times DOSBox normal, %.2f times DOSBox dynamic\n", (n - en) / o, (d - ed) / o
}'
