#!/bin/bash
# Usage: make-wine-template.sh FOLDER. Makes the Wine prefix that every Windows test copies its own from,
# once per build folder (a fresh prefix takes seconds to make, a copy of hard links a moment). Exit
# status 77 when Wine is not installed.
set -euo pipefail
template=$1
command -v wine > /dev/null || { echo "wine is not installed (Debian: wine64)"; exit 77; }
[ -f "$template/system.reg" ] && exit 0
rm -rf "$template.part"
mkdir -p "$(dirname "$template")"
# No display: nothing to show while the prefix is made. Without mscoree and mshtml Wine does not offer to
# install its .NET and browser add-ons, without winemenubuilder it adds nothing to the desktop's menus.
# A home of the prefix's own: Wine links the Windows user's Desktop, Documents and the like into it.
mkdir -p "$template-home"
env -u DISPLAY HOME="$template-home" WINEPREFIX="$template.part" WINEDEBUG=-all \
  WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" wineboot -i
env WINEPREFIX="$template.part" "$(dirname "$0")/wineserver" -w
mv "$template.part" "$template"
