#!/usr/bin/env bash
# `make dist`: the checksum beside the tarball checks it; the tarball of the committed tree holds no build
# folder, and its tree, extracted, builds with the web, DOS and Windows parts off into a program that
# writes the image stream and whose core tests pass.
# Usage: dist_test.sh SOURCE_FOLDER CXX_COMPILER VERSION; exit status 77 outside a git checkout.
set -uo pipefail
source_folder=$1 compiler=$2 version=$3
command -v git >/dev/null || { echo "SKIPPED: git is not installed"; exit 77; }
git -C "$source_folder" rev-parse --verify -q HEAD >/dev/null || { echo "SKIPPED: $source_folder is not a git checkout"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

make --no-print-directory -C "$source_folder" dist BUILD="$work" > "$work/log" 2>&1 || { echo "FAILED: make dist: $(cat "$work/log")"; exit 1; }
tarball=$work/attractor-$version.tar.gz
[ -f "$tarball" ] || { echo "FAILED: no $tarball"; exit 1; }
# The checksum beside it checks the tarball as a downloader would, and a changed byte fails it.
(cd "$work" && sha256sum -c --strict "attractor-$version.tar.gz.sha256" > /dev/null 2>&1) || fail "sha256sum -c does not check the tarball against attractor-$version.tar.gz.sha256"
cp "$tarball" "$work/copy.tar.gz"
printf 'x' | dd of="$tarball" bs=1 seek=100 conv=notrunc 2> /dev/null
(cd "$work" && ! sha256sum -c --strict "attractor-$version.tar.gz.sha256" > /dev/null 2>&1) || fail "sha256sum -c passes a changed tarball"
mv "$work/copy.tar.gz" "$tarball"
top=attractor-$version
tar -tzf "$tarball" > "$work/list"
outside=$(grep -v "^$top/" "$work/list" | head -3)
[ -z "$outside" ] || fail "entries outside $top/: $outside"
built=$(grep -E "^$top/(.*/)?(build[^/]*/|CMakeCache\.txt|CMakeFiles/)" "$work/list" | head -3)
[ -z "$built" ] || fail "the tarball holds build folders: $built"
for file in CMakeLists.txt LICENSE CHANGELOG.md README.md debian/copyright; do
  grep -qx "$top/$file" "$work/list" || fail "the tarball has no $file"
done

tar -xzf "$tarball" -C "$work"
build=$work/$top/build
if ! cmake -S "$work/$top" -B "$build" -DCMAKE_CXX_COMPILER="$compiler" -DATTRACTOR_WEB=OFF -DATTRACTOR_DOS=OFF \
     -DATTRACTOR_WINDOWS=OFF -DATTRACTOR_BENCH=OFF > "$work/build.log" 2>&1 ||
   ! cmake --build "$build" -j"$(nproc)" --target attractor core_tests loop_tests >> "$work/build.log" 2>&1; then
  echo "FAILED: the extracted tree does not build: $(grep -m5 -i 'error' "$work/build.log")"
  exit 1
fi
header=$("$build/attractor" < /dev/null | head -c 11 | tr '\n' ' ')
[ "$header" = "P4 640 480 " ] || fail "the extracted tree's program writes '$header', not the image stream"
for tests in core_tests loop_tests; do
  "$build/tests/unit/$tests" > "$work/$tests.log" 2>&1 || fail "$tests: $(grep -m5 FAILED "$work/$tests.log")"
done
exit $failed
