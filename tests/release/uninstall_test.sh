#!/usr/bin/env bash
# `make install` then `make uninstall`: every installed file and every folder the install made (the prefix
# and the folders above it up to DESTDIR among them) is gone,
# and what was there before (an empty folder, someone else's file) is still there.
# Usage: uninstall_test.sh SOURCE_FOLDER BUILD_FOLDER
set -uo pipefail
source_folder=$1 build_folder=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

# Each case: its name, the DESTDIR (empty: none), what is made in the case's folder before (with the
# prefix as $p), and what must be left in that folder after.
cases=(
  "fresh prefix||mkdir -p \$p|above above/prefix"
  "an empty folder of its own||mkdir -p \$p/share/man/man6|above above/prefix above/prefix/share above/prefix/share/man above/prefix/share/man/man6"
  "a file of someone else's||mkdir -p \$p/share/applications && touch \$p/share/applications/other.desktop|above above/prefix above/prefix/share above/prefix/share/applications above/prefix/share/applications/other.desktop"
  "a prefix the install made, and the folder above it||true|"
  "a DESTDIR, whose prefix the install made|destdir|true|destdir"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name destdir before expected <<<"$entry"
  folder=$work/$RANDOM
  mkdir -p "$folder"
  if [ -n "$destdir" ]; then
    destdir=$folder/$destdir prefix=/usr/local
  else
    prefix=$folder/above/prefix
  fi
  (cd "$folder" && p=above/prefix && eval "$before")
  record=$folder.record.txt
  run() { make --no-print-directory -C "$source_folder" BUILD="$build_folder" DESTDIR="$destdir" PREFIX="$prefix" INSTALL_RECORD="$record" "$1" > "$work/log" 2>&1; }
  run install || { fail "$name: make install: $(tail -5 "$work/log")"; continue; }
  [ -x "$destdir$prefix/games/attractor" ] || fail "$name: make install put no program into the prefix"
  run uninstall || { fail "$name: make uninstall: $(tail -5 "$work/log")"; continue; }
  left=$(cd "$folder" && find . -mindepth 1 | sed 's|^\./||' | sort | tr '\n' ' ' | sed 's/ $//')
  [ "$left" = "$expected" ] || fail "$name: left: '$left', expected '$expected'"
  [ ! -e "$record" ] || fail "$name: the record of the install is left behind"
done
exit $failed
