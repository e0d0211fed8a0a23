#!/usr/bin/env bash
# dosbox-run.sh DIR "DOS COMMAND LINE" [TIMEOUT_SECONDS]
# Runs one DOS command headlessly in DOSBox with DIR mounted as C:.
# DOS stdout of the command -> DIR/STDOUT.TXT, its errorlevel -> DIR/ERRLVL.TXT,
# DOSBox's own log -> DIR/DOSBOX.LOG.  Exit status 0 if DOSBox exited by itself.
# DOSBOX_CORE (normal), DOSBOX_CYCLES ("fixed 20000") and DOSBOX_EXTRA (more
# config lines) change the emulated PC, for benchmarks and special cases.
set -euo pipefail
dir=$(cd "$1" && pwd); cmd=$2; tmo=${3:-60}
conf=$(mktemp -t dosbox-.XXXXXX)
{
  printf '@echo off\r\n%s > STDOUT.TXT\r\n' "$cmd"
  for n in $(seq 255 -1 0); do printf 'if errorlevel %d goto e%d\r\n' "$n" "$n"; done
  for n in $(seq 0 255); do printf ':e%d\r\necho %d> ERRLVL.TXT\r\ngoto done\r\n' "$n" "$n"; done
  printf ':done\r\n'
} > "$dir/_RUN.BAT"
cat > "$conf" <<CONF
[sdl]
fullscreen=false
output=surface
[dosbox]
machine=svga_s3
memsize=16
[cpu]
core=${DOSBOX_CORE:-normal}
cputype=auto
cycles=${DOSBOX_CYCLES:-fixed 20000}
[mixer]
nosound=true
[speaker]
pcspeaker=true
${DOSBOX_EXTRA:-}
[autoexec]
mount c "$dir"
c:
call _RUN.BAT
exit
CONF
rm -f "$dir/STDOUT.TXT" "$dir/ERRLVL.TXT"
rc=0
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout "$tmo" dosbox -conf "$conf" -noconsole >"$dir/DOSBOX.LOG" 2>&1 || rc=$?
rm -f "$conf" "$dir/_RUN.BAT"
if [ "$rc" -ne 0 ]; then echo "dosbox-run: dosbox rc=$rc (124 = timeout)" >&2; exit 1; fi
