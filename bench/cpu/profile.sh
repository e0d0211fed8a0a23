#!/usr/bin/env bash
# bench/cpu/profile.sh [BUILD_DIR] - host instructions per emulated
# instruction, counted by callgrind (stable where wall times are not): on
# CPUBENCH.COM (a shorter build of it, the same loop) and on the engine
# playing the busy board of BUSY.KRA. Only the measured part is counted
# (cpu_run_slice's cost on CPUBENCH; the busy board's ticks, with the PC
# services and timer ticks they call, for the engine).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
dir=$(mktemp -d -t cpuprofile-XXXXXX)
trap 'rm -rf "$dir"' EXIT
nasm -f bin -DOUTER=40 -o "$dir/SHORT.COM" "$root/bench/cpu/cpubench.asm"

# cost FUNCTION CALLGRIND_OUT: FUNCTION's inclusive instruction count.
cost() {
  callgrind_annotate --inclusive=yes "$2" 2>/dev/null |
    awk -v f="$1" 'index($0, f) { gsub(",", "", $1); print $1; exit }'
}
profile() {  # NAME FUNCTION COMMAND... (which prints the emulated count first)
  local name=$1 function=$2; shift 2
  local out="$dir/$name.out"
  local line
  line=$(valgrind --tool=callgrind --collect-atstart=no "--toggle-collect=*$function*" \
           --callgrind-out-file="$out" "$@" 2>/dev/null | head -1)
  local emulated=${line%% *}
  local host
  host=$(cost "$function" "$out")
  awk -v n="$name" -v h="$host" -v e="$emulated" \
    'BEGIN { printf "%-26s %12d emulated, %14d host: %.1f host instructions per emulated one\n", n, e, h, h / e }'
  [ -n "${KEEP_PROFILE:-}" ] && cp "$out" "$KEEP_PROFILE.$name" || true
}
profile cpubench cpu_run_slice "$build/bench/cpu/cpu_bench" "$dir/SHORT.COM"
profile engine-busy-board play_busy_board "$build/bench/cpu/engine_busy_bench" "${KRA_EXE:-$build/KRA.EXE}" \
  "$build/bench/cpu/BUSY.KRA" 400
