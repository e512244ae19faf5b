#!/usr/bin/env bash
# blhc, Debian's check that a build log shows every compile and link taking the build flags, finds
# nothing in the package's build log when run as debian/README.source says: nothing but the 16-bit DOS
# compiles it tells blhc to pass over.
# Usage: blhc_test.sh SOURCE_FOLDER DEBIAN_PACKAGE_DIR. Exit status 77 when blhc is not installed.
set -uo pipefail
source_folder=$1 package_dir=$2
command -v blhc >/dev/null || { echo "SKIPPED: blhc is not installed (Debian: blhc)"; exit 77; }
log=$package_dir/build.log
[ -s "$log" ] || { echo "FAILED: no build log $log"; exit 1; }
# The command as README.source gives it, with the log in place of its example file name.
command=$(sed -n 's/^  \(blhc .*\) attractor_VERSION_ARCH\.build$/\1/p' "$source_folder/debian/README.source")
[ -n "$command" ] || { echo "FAILED: debian/README.source gives no blhc command"; exit 1; }
found=$(eval "$command \"\$log\"" 2>&1)
status=$?
[ "$status" -eq 0 ] && [ -z "$found" ] || { echo "FAILED: $command (status $status):"; echo "$found" | head -20; exit 1; }
echo "blhc: nothing found ($command)"
