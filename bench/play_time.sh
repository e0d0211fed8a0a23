#!/usr/bin/env bash
# play_time.sh [RUNS] - how long ./play.sh takes from the command to the
# window on a fresh clone of this repository (the cross compiler already
# built, the packages installed): the first run configures and builds what
# playing needs, later runs find it built. Runs on a private X display and
# closes the window once it is there. Prints one line per run.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
RUNS=${1:-2}
WORK=$(mktemp -d -t quon-play-time.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
git clone -q "$ROOT" "$WORK/clone"
ln -s "$ROOT/.toolchain" "$WORK/clone/.toolchain"
measure() {
  local start pid window=""
  start=$(date +%s.%N)
  SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$WORK/config" "$WORK/clone/play.sh" >"$WORK/play.log" 2>&1 &
  pid=$!
  while [ -z "$window" ] && kill -0 "$pid" 2>/dev/null; do
    window=$(xdotool search --name '^Quon ' 2>/dev/null | head -1 || true)
    sleep 0.05
  done
  local end; end=$(date +%s.%N)
  [ -n "$window" ] || { cat "$WORK/play.log" >&2; echo "play.sh ended without a window" >&2; return 1; }
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$end - $start" | bc
}
export -f measure
export WORK
for run in $(seq 1 "$RUNS"); do
  printf 'run %d: %s s to the window\n' "$run" "$("$ROOT/scripts/with-xvfb.sh" bash -c measure)"
done
