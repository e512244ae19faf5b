#!/usr/bin/env bash
# One switch of the build, configured only: ON without what it needs fails with one line naming it;
# OFF configures, and neither builds nor installs the part.
# Usage: switch_test.sh on|off SOURCE_FOLDER SWITCH HIDE NEEDS TARGET INSTALLED
#   HIDE, a cache setting that makes its tool missing; NEEDS, the words the line must name;
#   TARGET, the part's target; INSTALLED, a path the part installs ("-" for none).
set -uo pipefail
mode=$1 source_folder=$2 switch=$3 hide=$4 needs=$5 target=$6 installed=$7
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

if [ "$mode" = on ]; then
  cmake -S "$source_folder" -B "$work/build" "-D$switch=ON" "$hide" > "$work/out" 2> "$work/err"
  status=$?
  [ "$status" -ne 0 ] || fail "configuring with $switch=ON and $hide succeeded"
  lines=$(grep -c '^ *attractor: ' "$work/err")
  [ "$lines" = 1 ] || fail "$lines lines from attractor on standard error, not 1: $(cat "$work/err")"
  grep -q "^ *attractor: $switch is ON, but .*$needs" "$work/err" || fail "no line naming $needs: $(cat "$work/err")"
else
  cmake -S "$source_folder" -B "$work/build" "-D$switch=OFF" > "$work/out" 2>&1 || fail "configuring with $switch=OFF: $(tail -5 "$work/out")"
  cmake --build "$work/build" --target help > "$work/targets" 2>&1 || fail "no list of targets: $(cat "$work/targets")"
  grep -q "^\.\.\. attractor$" "$work/targets" || fail "the program itself is not built"
  ! grep -q "^\.\.\. $target$" "$work/targets" || fail "$switch=OFF still builds $target"
  if [ "$installed" != - ]; then
    ! grep -rqF --include=cmake_install.cmake "$installed" "$work/build" || fail "$switch=OFF still installs $installed"
  fi
fi
exit $failed
