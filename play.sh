#!/usr/bin/env bash
# play.sh [WORLD.KRA] - install what is missing, build, and play.
# Without a world, the bundled demo world is opened.  Without a desktop
# (no DISPLAY), the window opens on a private virtual display.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")" && pwd)
"$ROOT/scripts/build.sh"
BUILD=${QUON_BUILD_DIR:-$ROOT/build}
args=("$@")
if [ ${#args[@]} -eq 0 ] && [ -f "$BUILD/DEMO.KRA" ]; then args=(DEMO.KRA); fi
# a world given by the player is found relative to where they typed the command
if [ ${#args[@]} -gt 0 ] && [ -f "${args[-1]}" ]; then args[-1]=$(realpath "${args[-1]}"); fi
cd "$BUILD"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec "$ROOT/scripts/with-xvfb.sh" ./quon86 "${args[@]}"
fi
exec ./quon86 "${args[@]}"
