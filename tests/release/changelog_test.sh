#!/usr/bin/env bash
# The Debian changelog made from CHANGELOG.md: it parses, holds an entry for each of CHANGELOG.md's
# versions in the same order, its newest is the build's version, and it is what the converter makes.
# Usage: changelog_test.sh SOURCE_FOLDER DEBIAN_CHANGELOG VERSION; exit status 77 without dpkg-parsechangelog.
set -uo pipefail
source_folder=$1 changelog=$2 version=$3
command -v dpkg-parsechangelog >/dev/null || { echo "SKIPPED: dpkg-parsechangelog is not installed (Debian: dpkg-dev)"; exit 77; }
failed=0
fail() { echo "FAILED: $*"; failed=1; }

newest=$(dpkg-parsechangelog -l "$changelog" -S Version) || fail "dpkg-parsechangelog cannot read $changelog"
[ "$newest" = "$version" ] || fail "the newest entry is $newest, the build's version $version"
entries=$(dpkg-parsechangelog -l "$changelog" --all --format rfc822 | sed -n 's/^Version: //p' | tr '\n' ' ')
headings=$(sed -n 's/^## \([0-9][^ ]*\) .*/\1/p' "$source_folder/CHANGELOG.md" | tr '\n' ' ')
[ "$entries" = "$headings" ] || fail "the entries are '$entries', CHANGELOG.md's versions '$headings'"
made=$(mktemp)
trap 'rm -f "$made"' EXIT
cmake -DIN="$source_folder/CHANGELOG.md" -DOUT="$made" -P "$source_folder/cmake/debian_changelog.cmake"
cmp -s "$made" "$changelog" || fail "$changelog is not what cmake/debian_changelog.cmake makes of CHANGELOG.md: $(diff "$made" "$changelog" | head -5)"
exit $failed
