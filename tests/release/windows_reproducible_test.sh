#!/usr/bin/env bash
# Two builds of the Windows programs from the same tree give the same bytes: the tree copied to two folders
# of different names, each built in a folder of its own, a second or more apart, with another umask, time
# zone and number of jobs; attractor.exe, attractor.scr, the zip and the installer are compared, and the
# programs searched for the folders' names.
# Usage: windows_reproducible_test.sh SOURCE_FOLDER VERSION
# Exit status 77 when a tool is missing.
set -uo pipefail
source=$1 version=$2
skip() { echo "SKIPPED: $*"; exit 77; }
command -v x86_64-w64-mingw32-g++ > /dev/null || skip "x86_64-w64-mingw32-g++ is not installed (Debian: g++-mingw-w64-x86-64)"
command -v makensis > /dev/null || skip "makensis is not installed (Debian: nsis): no installer to compare"
command -v git > /dev/null || skip "git is not installed: it lists the tree's files"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
name=attractor-$version
outputs="attractor.exe attractor.scr $name-win64.zip $name-win64-setup.exe"
failed=0
fail() { echo "FAILED: $*"; failed=1; }

# The tree's files as they are now, without its git: the packages' date comes from CHANGELOG.md then.
copy_tree() {
    mkdir -p "$2" && git -C "$1" ls-files -z | tar -C "$1" --null -T - -cf - | tar -C "$2" -xf -
}
first=$work/one/src second=$work/a-second-place/deeper/attractor-tree
copy_tree "$source" "$first" && copy_tree "$source" "$second" || { fail "cannot copy the tree"; exit 1; }

# build SOURCE BUILD_FOLDER JOBS
build() {
    cmake -S "$1/platform/windows" -B "$2" -DCMAKE_TOOLCHAIN_FILE="$1/platform/windows/mingw-w64.cmake" \
          > "$2.log" 2>&1 && cmake --build "$2" -j "$3" >> "$2.log" 2>&1 || { tail -30 "$2.log"; return 1; }
}
unset SOURCE_DATE_EPOCH
(umask 022; TZ=Asia/Tokyo build "$first" "$work/one/build" 4) || { fail "the first build failed"; exit 1; }
# The PE time stamp counts seconds: the second build starts in a later one.
finished=$(date +%s)
while [ "$(date +%s)" -le "$finished" ]; do sleep 0.1; done
(umask 002; TZ=America/New_York build "$second" "$work/a-second-place/build-elsewhere" 2) || { fail "the second build failed"; exit 1; }

for output in $outputs; do
    a=$work/one/build/$output b=$work/a-second-place/build-elsewhere/$output
    [ -f "$a" ] && [ -f "$b" ] || { fail "$output was not built twice"; continue; }
    cmp -s "$a" "$b" || fail "$output differs between the builds in $(cmp -l "$a" "$b" | wc -l) bytes, the first at: $(cmp "$a" "$b" | sed 's/.*differ: //')"
done
# Both trees and both build folders lie in $work.
for program in attractor.exe attractor.scr; do
    for build in one/build a-second-place/build-elsewhere; do
        strings -a "$work/$build/$program" | grep -F -q "$work" &&
            fail "$build/$program names a folder of the build: $(strings -a "$work/$build/$program" | grep -F -m 3 "$work")"
    done
done
exit $failed
