#!/bin/sh
# quiet-build.sh LOG COMMAND...  - run a compiler, keep its chatter in LOG and
# show it only when the command fails.
log=$1; shift
mkdir -p "$(dirname "$log")"
if "$@" > "$log" 2>&1; then exit 0; fi
cat "$log" >&2
exit 1
