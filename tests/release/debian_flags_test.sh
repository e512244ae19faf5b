#!/usr/bin/env bash
# Debian's build flags (dpkg-buildflags, hardening=+all, exported as debhelper does, CPPFLAGS within the
# compilers' flags): a fresh build configures and builds, the host's programs take the flags, and the
# Windows and DOS programs, whose compilers cannot take them, are built all the same.
# Usage: debian_flags_test.sh SOURCE_FOLDER CXX_COMPILER; exit status 77 without dpkg-buildflags.
set -uo pipefail
source_folder=$1 compiler=$2
command -v dpkg-buildflags >/dev/null || { echo "SKIPPED: dpkg-buildflags is not installed (Debian: dpkg-dev)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS"
build=$work/build
if ! cmake -S "$source_folder" -B "$build" -DCMAKE_CXX_COMPILER="$compiler" -DATTRACTOR_WEB=OFF -DATTRACTOR_BENCH=OFF \
     -DBUILD_TESTING=OFF > "$work/log" 2>&1 || ! cmake --build "$build" -j"$(nproc)" >> "$work/log" 2>&1; then
  echo "FAILED: the build with Debian's flags: $(grep -m5 -i 'error' "$work/log")"
  exit 1
fi

programs=("$build/attractor")
[ -x "$build/attractor-saver" ] && programs+=("$build/attractor-saver")
for program in "${programs[@]}"; do
  readelf -d "$program" | grep -q 'BIND_NOW' || fail "$program is not linked with LDFLAGS (-z now)"
  # Debian 12's flags ask for no control flow protection (-fcf-protection), so it is not looked for.
  if command -v hardening-check >/dev/null; then
    hardening-check --nocfprotection "$program" > "$work/hardening" || fail "hardening-check: $(cat "$work/hardening")"
  fi
done
if [ -d "$build/windows" ]; then
  for file in attractor.exe attractor.scr; do
    [ -f "$build/windows/$file" ] || fail "the Windows build made no $file"
  done
fi
if [ -d "$build/dos" ]; then
  for file in ATTRACT.COM DOSTEST.COM; do
    [ -f "$build/dos/$file" ] || fail "the DOS build made no $file"
  done
fi
exit $failed
