#!/usr/bin/env bash
# piuparts on the Debian source package's package: installed, removed and purged in a fresh chroot of
# this machine's release, bootstrapped from the mirror of its own apt sources (about a minute with a
# near mirror). Usage: piuparts_test.sh PACKAGE_FOLDER VERSION; exit status 77 where it cannot run.
set -uo pipefail
out=$1 version=$2
[ ! -f "$out/skipped" ] || { echo "SKIPPED: no package: $(cat "$out/skipped")"; exit 77; }
for tool in piuparts debootstrap; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
done
[ "$(id -u)" = 0 ] || { echo "SKIPPED: piuparts runs as root"; exit 77; }
mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list 2>/dev/null |
         sed -n 's/^deb \(\[[^]]*\] \)\?\(http[^ ]*\) .*/\2/p; s/^URIs: *\(http[^ ]*\).*/\1/p' | grep -v security | head -n 1)
[ -n "$mirror" ] || { echo "SKIPPED: no http mirror in this machine's apt sources"; exit 77; }
host=$(echo "$mirror" | sed 's|^https\?://\([^/:]*\).*|\1|')
timeout 20 bash -c "exec 3<>/dev/tcp/$host/80" 2>/dev/null || { echo "SKIPPED: the mirror $mirror cannot be reached"; exit 77; }
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$suite" ] || { echo "SKIPPED: /etc/os-release names no release"; exit 77; }

deb=$(ls "$out"/attractor_"$version"_*.deb)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! piuparts --mirror "$mirror main" -d "$suite" --no-upgrade-test --tmpdir "$work" "$deb" > "$work/log" 2>&1; then
  echo "FAILED: piuparts: $(grep -E 'ERROR|FAIL' "$work/log" | head -20)"
  exit 1
fi
grep 'PASS' "$work/log"
