#!/usr/bin/env bash
# setup.sh [--play] - make this machine able to build and test both programs
# (with --play: only to build and play them).
#
# Installs the Debian packages listed in scripts/packages.txt (only those
# missing; apt-get runs as root, through sudo when needed; with --play only
# the [play] section) and builds the
# Free Pascal i8086-msdos cross compiler into .toolchain/ when it is missing
# or its recipe changed.  Safe to run again: a second run does nothing.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
log() { printf '[setup] %s\n' "$*" >&2; }

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

SECTIONS="play test"
if [ "${1:-}" = --play ]; then SECTIONS=play; fi

# The package names of the wanted sections of packages.txt.
wanted_packages() {
  awk -v want=" $SECTIONS " '
    /^[[:space:]]*(#|$)/ { next }
    /^\[.*\]$/ { section = substr($0, 2, length($0) - 2); next }
    index(want, " " section " ") { print $1 }' "$ROOT/scripts/packages.txt"
}

install_packages() {
  local missing="" p
  for p in $(wanted_packages); do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' \
      || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  log "installing:$missing"
  as_root apt-get update -qq
  # shellcheck disable=SC2086
  as_root env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends $missing >/dev/null
}

install_packages
"$ROOT/scripts/build-fpc-i8086.sh"
