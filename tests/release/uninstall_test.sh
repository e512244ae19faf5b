#!/usr/bin/env bash
# `make install` then `make uninstall`: every installed file and every folder the install made is gone,
# and what was there before (an empty folder, someone else's file) is still there.
# Usage: uninstall_test.sh SOURCE_FOLDER BUILD_FOLDER
set -uo pipefail
source_folder=$1 build_folder=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

# Each case: its name, what is in the prefix before, and what must be left in it after.
cases=(
  "fresh prefix||"
  "an empty folder of its own|mkdir -p share/man/man6|share share/man share/man/man6"
  "a file of someone else's|mkdir -p share/applications && touch share/applications/other.desktop|share share/applications share/applications/other.desktop"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name before expected <<<"$entry"
  prefix=$work/$RANDOM/prefix
  mkdir -p "$prefix"
  (cd "$prefix" && eval "$before")
  record=$prefix.record.txt
  run() { make --no-print-directory -C "$source_folder" BUILD="$build_folder" PREFIX="$prefix" INSTALL_RECORD="$record" "$1" > "$work/log" 2>&1; }
  run install || { fail "$name: make install: $(tail -5 "$work/log")"; continue; }
  [ -x "$prefix/games/attractor" ] || fail "$name: make install put no program into the prefix"
  run uninstall || { fail "$name: make uninstall: $(tail -5 "$work/log")"; continue; }
  left=$(cd "$prefix" && find . -mindepth 1 | sed 's|^\./||' | sort | tr '\n' ' ' | sed 's/ $//')
  [ "$left" = "$expected" ] || fail "$name: left in the prefix: '$left', expected '$expected'"
  [ ! -e "$record" ] || fail "$name: the record of the install is left behind"
done
exit $failed
