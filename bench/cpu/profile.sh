#!/usr/bin/env bash
# bench/cpu/profile.sh [BUILD_DIR] - host instructions per emulated
# instruction, counted by callgrind (stable where wall times are not): on
# CPUBENCH.COM (a shorter build of it, the same loop) and on the engine
# playing the busy board of BUSY.KRA. The count is cpu_run_slice's
# inclusive cost, so start-up and loading are left out; the engine's figure
# includes the PC services its instructions call.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
dir=$(mktemp -d -t cpuprofile-XXXXXX)
trap 'rm -rf "$dir"' EXIT
nasm -f bin -DOUTER=40 -o "$dir/SHORT.COM" "$root/bench/cpu/cpubench.asm"

# slice_cost CALLGRIND_OUT: cpu_run_slice's inclusive instruction count.
slice_cost() {
  callgrind_annotate --inclusive=yes "$1" 2>/dev/null |
    awk '/cpu_run_slice/ { gsub(",", "", $1); print $1; exit }'
}
profile() {  # NAME EMULATED_COUNT_COMMAND...
  local name=$1; shift
  local out="$dir/$name.out"
  local line
  line=$(valgrind --tool=callgrind --callgrind-out-file="$out" "$@" 2>/dev/null | head -1)
  local emulated=${line%% *}
  local host
  host=$(slice_cost "$out")
  awk -v n="$name" -v h="$host" -v e="$emulated" \
    'BEGIN { printf "%-26s %12d emulated, %14d host: %.1f host instructions per emulated one\n", n, e, h, h / e }'
  [ -n "${KEEP_PROFILE:-}" ] && cp "$out" "$KEEP_PROFILE.$name" || true
}
profile cpubench "$build/bench/cpu/cpu_bench" "$dir/SHORT.COM"
profile engine-busy-board "$build/bench/cpu/engine_busy_bench" "$build/KRA.EXE" "$build/bench/cpu/BUSY.KRA" 400
