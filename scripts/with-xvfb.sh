#!/usr/bin/env bash
# with-xvfb.sh COMMAND...  - run COMMAND on a private Xvfb display of its own
# (1024x768x24, or XVFB_SCREEN; more server options in XVFB_ARGS), so that
# tests with real windows run without a desktop and in parallel.  The display number is picked by Xvfb itself.
set -euo pipefail
fifo=$(mktemp -u -t xvfb.XXXXXX); mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1024x768x24}" ${XVFB_ARGS:-} -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
xpid=$!
trap 'kill $xpid 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r -t 20 num < "$fifo" || { echo "with-xvfb: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$num"
"$@"
