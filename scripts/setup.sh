#!/usr/bin/env bash
# setup.sh - make this machine able to build and test both programs.
#
# Installs the Debian packages listed in scripts/packages.txt (only those
# missing; apt-get runs as root, through sudo when needed) and builds the
# Free Pascal i8086-msdos cross compiler into .toolchain/ when it is missing
# or its recipe changed.  Safe to run again: a second run does nothing.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
log() { printf '[setup] %s\n' "$*" >&2; }

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  local missing="" p
  for p in $(grep -v '^\s*#' "$ROOT/scripts/packages.txt"); do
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
