#!/usr/bin/env bash
# Builds the Debian source package's binary package as a distribution would: dpkg-buildpackage in a clean
# copy of the committed tree (git archive of HEAD), without network. Its tests are left out
# (DEB_BUILD_OPTIONS=nocheck): dh_auto_test would run this same test suite, which is running already.
# Usage: debian_package_build.sh SOURCE_FOLDER OUTPUT_FOLDER; the package lands in OUTPUT_FOLDER.
# Where a tool is missing the reason goes into OUTPUT_FOLDER/skipped and the exit status is 77.
set -uo pipefail
source_folder=$1 out=$2
rm -rf "$out"
mkdir -p "$out"
skip() { echo "$*" > "$out/skipped"; echo "SKIPPED: $*"; exit 77; }
for tool in git dpkg-buildpackage dh unshare; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (Debian: git, dpkg-dev, debhelper, util-linux)"
done
git -C "$source_folder" rev-parse --verify -q HEAD >/dev/null || skip "$source_folder is not a git checkout"
isolate=(unshare -n)
[ "$(id -u)" = 0 ] || isolate=(unshare -r -n)
"${isolate[@]}" true 2>/dev/null || skip "${isolate[*]} is not allowed here"

tree=$out/attractor
mkdir -p "$tree"
git -C "$source_folder" archive HEAD | tar -x -C "$tree"
(cd "$tree" && dpkg-checkbuilddeps) > "$out/build.log" 2>&1 || skip "$(tail -1 "$out/build.log")"
# The source package too, for lintian's checks of debian/.
for what in -b -S; do
  if ! (cd "$tree" && DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" "${isolate[@]}" dpkg-buildpackage -us -uc "$what") >> "$out/build.log" 2>&1; then
    echo "FAILED: dpkg-buildpackage $what: $(tail -20 "$out/build.log")"
    exit 1
  fi
done
rm -rf "$tree"
