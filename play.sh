#!/usr/bin/env bash
# play.sh [WORLD.KRA] - install what playing needs, build it, and play.
# Without a world, the bundled demo world is opened. A world is found
# relative to where the command was typed; quon86 plays it in its own folder.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play.sh: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set): run it from a desktop session" >&2
  exit 1
fi
"$ROOT/scripts/build.sh" --play
BUILD=${QUON_BUILD_DIR:-$ROOT/build}
args=("$@")
if [ ${#args[@]} -eq 0 ]; then args=("$BUILD/DEMO.KRA"); fi
exec "$BUILD/quon86" "${args[@]}"
