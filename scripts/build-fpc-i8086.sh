#!/usr/bin/env bash
# build-fpc-i8086.sh - build the Free Pascal 3.2.2 cross compiler for
# i8086-msdos (16-bit real-mode DOS, 8086 instructions only, large memory
# model) with its run-time units, from Debian's fpc source package and the
# installed host fpc.
#
# Result (git-ignored):  .toolchain/fpc-i8086/bin/fpc-msdos   compiler wrapper
#                        .toolchain/fpc-i8086/units/...       RTL and packages
# The build is skipped when the installed recipe stamp matches this script and
# its patch; otherwise it takes a minute or two.  Needs the packages of
# scripts/packages.txt (fp-compiler, fp-utils, nasm, dpkg-dev).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BASE=${QUON_TOOLCHAIN_DIR:-$ROOT/.toolchain}
PREFIX=$BASE/fpc-i8086
WORK=$BASE/work
PATCH=$ROOT/scripts/fpc-i8086-msdos.patch
# Raise RECIPE_VERSION when a change here must rebuild the toolchain; the
# patch is part of the recipe too.
RECIPE_VERSION=1
RECIPE=$( (echo "$RECIPE_VERSION"; cat "$PATCH") | sha256sum | cut -c1-16)

log()   { printf '[fpc-i8086] %s\n' "$*" >&2; }
die()   { log "ERROR: $*"; exit 1; }
timed() { local t0=$SECONDS; "$@"; log "$1 took $((SECONDS - t0)) s"; }

if [ -x "$PREFIX/bin/ppcross8086" ] && [ "$(cat "$PREFIX/.recipe" 2>/dev/null)" = "$RECIPE" ]; then
  exit 0
fi
command -v ppcx64 >/dev/null || die "host fpc (ppcx64) missing: run scripts/setup.sh"
[ "$(ppcx64 -iV)" = 3.2.2 ] || die "host fpc is $(ppcx64 -iV), need 3.2.2"
log "building the cross compiler in $WORK (recipe $RECIPE)"

# Debian's fpc-source binary package lacks the DOS start-up code
# (rtl/msdos/prt0*.asm), so fetch the full source package through a private
# deb-src list; the system's apt configuration is left alone.
fetch_source() {
  local a="$WORK/apt"
  rm -rf "$a" "$WORK/src"
  mkdir -p "$a/lists/partial" "$a/cache/archives/partial" "$a/src.d" "$WORK/src"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$a/src.d/debian-src.sources"
  else
    grep -hE '^deb\s' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null \
      | sed 's/^deb\s/deb-src /' > "$a/src.d/debian-src.list"
  fi
  local o=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$a/src.d"
           -o Dir::State::Lists="$a/lists" -o Dir::Cache="$a/cache")
  [ "$(id -u)" = 0 ] && o+=(-o APT::Sandbox::User=root)
  apt-get "${o[@]}" update -qq
  (cd "$WORK/src" && apt-get "${o[@]}" source --download-only -qq fpc >/dev/null)
  local dsc; dsc=$(ls "$WORK"/src/fpc_3.2.2*.dsc 2>/dev/null | head -n1 || true)
  [ -f "$dsc" ] || die "fpc 3.2.2 source package not found"
  # apt already checked the files against the signed archive index
  dpkg-source -x "$dsc" "$WORK/src/fpc" >"$WORK/dpkg-source.log" 2>&1
  sed -n 's/^Version: //p' "$dsc" > "$WORK/src/version"
}

prepare_tree() {
  local s="$WORK/src/fpc/fpcsrc"
  [ -f "$s/rtl/msdos/prt0comn.asm" ] || die "no DOS start-up code in $s"
  # Debian's version.diff includes a version.inc that debian/rules would write
  printf "'%s'\n" "$(cat "$WORK/src/version")" > "$s/compiler/version.inc"
  # 1. no 386 'mov eax,cr0' in System's FPU set-up; 2. Crt.Delay calibration
  # divides by 55, not $55; 3. LongInt overflow check tests bit 31, not 15.
  patch -d "$s" -p1 --forward --quiet < "$PATCH"
  # the source package ships only Makefile.fpc files
  (cd "$s" && fpcmake-3.2.2 -r -Tall -q Makefile.fpc)
}

build_large() {
  local b="$WORK/build"
  rm -rf "$b" "$WORK/inst"
  cp -a "$WORK/src/fpc/fpcsrc" "$b"
  local args=(CPU_TARGET=i8086 OS_TARGET=msdos BINUTILSPREFIX= "CROSSOPT=-WmLarge -Cp8086 -CX -XXs")
  local jobs; jobs=$(nproc)
  if ! { make -C "$b" -j"$jobs" FPMAKEOPT="-T $jobs" crossall "${args[@]}" &&
         make -C "$b" crossinstall "${args[@]}" INSTALL_PREFIX="$WORK/inst"; } > "$WORK/build.log" 2>&1; then
    tail -n 30 "$WORK/build.log" >&2
    die "build failed, see $WORK/build.log"
  fi
}

install_tree() {
  local n="$PREFIX.new" ppc units
  rm -rf "$n"; mkdir -p "$n/bin" "$n/etc"
  ppc=$(find "$WORK/inst" -name ppcross8086 -type f | head -n1)
  units=$(find "$WORK/inst" -type d -path '*/units/msdos' | head -n1)
  [ -x "$ppc" ] && [ -d "$units/rtl" ] || die "install tree incomplete"
  cp "$ppc" "$n/bin/ppcross8086"
  cp -a "$units" "$n/units"
  # paths are relative to the wrapper so the folder may move with the checkout
  cat > "$n/etc/fpc-msdos.cfg" <<'CFG'
# Free Pascal i8086-msdos, large model, 8086 code only
-Tmsdos
-WmLarge
-Cp8086
-CX
-XX
-Xs
CFG
  cat > "$n/bin/fpc-msdos" <<'WRAP'
#!/bin/sh
# fpc-msdos: the i8086-msdos cross compiler with our configuration
here=$(cd "$(dirname "$0")/.." && pwd)
exec "$here/bin/ppcross8086" -n @"$here/etc/fpc-msdos.cfg" "-Fu$here/units/*" "-Fu$here/units/rtl" "$@"
WRAP
  chmod +x "$n/bin/fpc-msdos"
  rm -rf "$PREFIX"; mv "$n" "$PREFIX"
}

smoke_test() {
  local d; d=$(mktemp -d)
  printf 'program smoke;\nuses crt, dos;\nbegin\n  writeln(%s);\nend.\n' "'ok'" > "$d/smoke.pas"
  (cd "$d" && "$PREFIX/bin/fpc-msdos" -vew smoke.pas >/dev/null) || die "smoke compile failed"
  [ "$(head -c2 "$d/smoke.exe")" = MZ ] || die "smoke.exe is not an MZ executable"
  rm -rf "$d"
}

mkdir -p "$WORK"
timed fetch_source
timed prepare_tree
timed build_large
timed install_tree
timed smoke_test
echo "$RECIPE" > "$PREFIX/.recipe"
rm -rf "$WORK/build" "$WORK/inst" "$WORK/src" "$WORK/apt"   # about 700 MB
log "done: $PREFIX/bin/fpc-msdos"
