#!/usr/bin/env bash
# The screen saver's installed files: the manual page without a warning from man or mandoc and with the build's version, the desktop
# entry, as an install into a scratch folder writes it, valid and naming the installed module, the
# settings description well-formed and naming only options the module accepts.
# Usage: saver_files_test.sh SOURCE_FOLDER BUILD_FOLDER SAVER VERSION; exit status 77 when a checker is missing.
set -uo pipefail
source_folder=$1 build_folder=$2 saver=$3 version=$4
for tool in man mandoc desktop-file-validate xmllint; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
done
failed=0
fail() { echo "FAILED: $*"; failed=1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
DESTDIR=$work cmake --install "$build_folder" --prefix /usr > "$work/log" 2>&1 || fail "cmake --install: $(cat "$work/log")"

page=$work/usr/share/man/man6/attractor-saver.6.gz
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man --warnings: $warnings"
mandoc -Tlint -W warning "$page" || fail "mandoc -Tlint"
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -qF "attractor $version" || fail "the page does not show the version $version"
entry=$work/usr/share/applications/screensavers/attractor-saver.desktop
# The one hint every xscreensaver module's entry gets (debian/README.source says why it stays); any other
# line, a hint included, is a fault.
validation=$(desktop-file-validate "$entry" 2>&1 | grep -v ': hint: value "Screensaver;" for key "Categories" in group "Desktop Entry" does not contain a registered main category')
[ -z "$validation" ] || fail "desktop-file-validate: $validation"
grep -q '^Exec=/usr/libexec/xscreensaver/attractor-saver -root$' "$entry" || fail "the desktop entry does not start the installed module with -root"

settings=$source_folder/platform/saver/attractor-saver.xml
xmllint --noout "$settings" || fail "xmllint"
# Every argument the settings can add, with a value for %, is accepted by the module (--help ends it at once).
arguments=$(grep -o 'arg\(-set\)\?="[^"]*"' "$settings" | sed 's/^[^"]*"//; s/"$//; s/%/100/' | tr '\n' ' ')
[ -n "$arguments" ] || fail "no arguments found in $settings"
# shellcheck disable=SC2086
"$saver" $arguments --help 2>/dev/null || fail "the module refuses the settings' arguments: $arguments"
exit $failed
