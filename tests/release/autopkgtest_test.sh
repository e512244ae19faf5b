#!/usr/bin/env bash
# Debian's own test harness on the package and its source package, as a distribution runs it:
# autopkgtest with the null runner installs the built package on this machine with what its tests
# depend on, and runs debian/tests against it. The package is purged again when it was not installed
# before. Usage: autopkgtest_test.sh DEBIAN_PACKAGE_DIR VERSION; exit status 77 when autopkgtest is not
# installed or the run is not root's (the null runner installs packages).
set -uo pipefail
package_dir=$1 version=$2
command -v autopkgtest >/dev/null || { echo "SKIPPED: autopkgtest is not installed (Debian: autopkgtest)"; exit 77; }
[ "$(id -u)" = 0 ] || { echo "SKIPPED: autopkgtest's null runner installs the package, which needs root"; exit 77; }
deb=$package_dir/attractor_${version}_$(dpkg --print-architecture).deb
dsc=$package_dir/attractor_${version}.dsc
[ -f "$deb" ] && [ -f "$dsc" ] || { echo "FAILED: no $deb or $dsc"; exit 1; }
installed_before=$(dpkg-query -W -f '${db:Status-Status}' attractor 2>/dev/null)
work=$(mktemp -d)
trap 'rm -rf "$work"; [ "$installed_before" = installed ] || dpkg --purge attractor > /dev/null 2>&1' EXIT
autopkgtest --output-dir "$work/out" "$deb" "$dsc" -- null > "$work/log" 2>&1
status=$?
summary=$(cat "$work/out/summary" 2>/dev/null)
echo "$summary"
[ "$status" -eq 0 ] || { echo "FAILED: autopkgtest exited with $status"; tail -40 "$work/log"; exit 1; }
for test in stream saver manual-pages; do
  grep -q "^$test *PASS" <<<"$summary" || { echo "FAILED: $test did not pass"; exit 1; }
done
