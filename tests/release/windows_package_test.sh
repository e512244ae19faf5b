#!/usr/bin/env bash
# What Windows users take of the Windows build: the zip, exactly the two programs as built and README.txt
# with Windows line endings in a folder of the version's name; and the installer, run silently under Wine
# in a prefix of the test's own, putting the files where they belong and registering its uninstaller,
# which then takes all of it away again.
# The zip's entries come in a fixed order, dated the source's last commit.
# Usage: windows_package_test.sh zip WINDOWS_BUILD_FOLDER VERSION SOURCE_FOLDER
#        windows_package_test.sh installer WINDOWS_BUILD_FOLDER VERSION WINE_TEMPLATE
# Exit status 77 when a tool is missing.
set -uo pipefail
mode=$1 build=$2 version=$3 template=${4:-} source=${4:-}
name=attractor-$version
failed=0
fail() { echo "FAILED: $*"; failed=1; }
skip() { echo "SKIPPED: $*"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every line of FILE ends in CR LF, the last one too, and no CR stands anywhere else.
check_line_ends() {
    local file=$1 lines returns
    [ -s "$file" ] || { fail "$file is empty"; return; }
    lines=$(tr -cd '\n' < "$file" | wc -c)
    returns=$(tr -cd '\r' < "$file" | wc -c)
    [ "$(tail -c 1 "$file" | od -An -tx1 | tr -d ' ')" = 0a ] || fail "$file does not end with a line end"
    LC_ALL=C grep -q -v $'\r$' "$file" && fail "$file has lines without CR LF: $(LC_ALL=C grep -n -v $'\r$' "$file" | head -3 | tr -d '\r')"
    [ "$lines" = "$returns" ] || fail "$file has $returns CRs for $lines lines"
}

test_zip() {
    local zip=$build/$name-win64.zip listing expected
    [ -f "$zip" ] || { fail "no $zip"; return; }
    # In this order, the same in every build.
    listing=$(cmake -E tar tf "$zip")
    expected=$(printf '%s\n' "$name/" "$name/attractor.exe" "$name/attractor.scr" "$name/README.txt")
    [ "$listing" = "$expected" ] || fail "the zip holds"$'\n'"$listing"$'\n'"instead of"$'\n'"$expected"
    # The zip's times are the UTC ones of its one date.
    (cd "$work" && TZ=UTC cmake -E tar xf "$zip") || { fail "cmake -E tar cannot unpack $zip"; return; }
    for program in attractor.exe attractor.scr; do
        cmp "$work/$name/$program" "$build/$program" || fail "$program in the zip is not the one built"
    done
    # Every entry dated the last commit's time, or without git, noon UTC of the newest changelog entry's day
    # (to the two seconds of a zip's time).
    local date
    if ! date=$(git -C "$source" log -1 --format=%ct 2> /dev/null); then
        date=$(date -u -d "$(sed -n 's/^## [0-9][^ ]* ([A-Za-z]*, \(.*\))$/\1/p' "$source/CHANGELOG.md" | head -1) 12:00" +%s)
    fi
    for entry in $expected; do
        local mtime
        mtime=$(stat -c %Y "$work/$entry")
        [ $((mtime - date)) -ge -1 ] && [ $((mtime - date)) -le 1 ] ||
            fail "$entry is dated $(date -u -d "@$mtime"), not $(date -u -d "@$date")"
    done
    local readme=$work/$name/README.txt
    [ -f "$readme" ] || return
    check_line_ends "$readme"
    grep -q "^attractor $version, for 64-bit Windows" "$readme" || fail "README.txt does not name version $version"
    grep -q '@[A-Z_]*@' "$readme" && fail "README.txt has a name left unreplaced: $(grep -o '@[A-Z_]*@' "$readme" | head -1)"
}

# The icon images FILE's resources hold, each one line of windres' words, in an order of their own.
icon_images() {
    x86_64-w64-mingw32-windres -i "$1" -O rc -o "$work/resources.rc" || return 1
    awk '/ 3 \/\* RT_ICON \*\//{image=1; next} image && /^END/{print data; data=""; image=0; next} image{data=data $0}' \
        "$work/resources.rc" | tr -d ' \t' | sort
}

# An installer, and the uninstaller it writes, that look like what they install: the program's icon.
check_icon() {
    local file=$1 images
    images=$(icon_images "$file") || { fail "windres cannot read $file's resources"; return; }
    [ "$(grep -c . <<< "$images")" = 8 ] || fail "$file holds $(grep -c . <<< "$images") icon images, not the program's 8"
    [ "$images" = "$(icon_images "$build/attractor.exe")" ] || fail "$file's icon is not attractor.exe's"
}

test_installer() {
    local installer=$build/$name-win64-setup.exe
    if [ ! -f "$installer" ]; then
        command -v makensis > /dev/null || skip "makensis is not installed (Debian: nsis): no installer was built"
        fail "no $installer, though makensis is installed"
        return
    fi
    check_icon "$installer"
    command -v wine > /dev/null || skip "wine is not installed (Debian: wine64)"
    [ -f "$template/system.reg" ] || skip "no Wine prefix to copy at $template (made by the test windows.wine_prefix)"
    prefix=$("$(dirname "$0")"/../windows/copy-wine-prefix "$template") || { fail "cannot copy the Wine prefix $template"; return; }
    # Without winemenubuilder, Wine adds no entry for the Start menu's shortcut to the Linux desktop's menus.
    # The server is not kept running, so that waiting for it waits for every program in the prefix.
    export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
    unset DISPLAY
    server=$(dirname "$0")/../windows/wineserver
    trap '"$server" -k 2>/dev/null; "$server" -w 2>/dev/null; rm -rf "$work" "$prefix"' EXIT

    local folder=$prefix/drive_c/Program\ Files/attractor saver=$prefix/drive_c/windows/system32/attractor.scr
    local shortcut=$prefix/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/attractor.lnk
    local key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\attractor'
    timeout 120 wine "$installer" /S || { fail "the installer ended with status $?"; return; }
    local listing
    listing=$(ls -A "$folder" 2>&1 | tr '\n' ' ')
    [ "$listing" = "README.txt attractor.exe uninstall.exe " ] || fail "Program Files/attractor holds: $listing"
    cmp "$folder/attractor.exe" "$build/attractor.exe" || fail "the installed attractor.exe is not the one built"
    cmp "$folder/README.txt" "$build/README.txt" || fail "the installed README.txt is not the one built"
    cmp "$saver" "$build/attractor.scr" || fail "System32 has not the attractor.scr built"
    [ -f "$shortcut" ] || fail "no shortcut in the Start menu of all users"

    local values
    values=$(timeout 60 wine reg query "$key" | tr -d '\r' | sed 's/^ *//; s/  */ /g')
    for value in 'DisplayName REG_SZ attractor' "DisplayVersion REG_SZ $version" \
                 'UninstallString REG_SZ "C:\Program Files\attractor\uninstall.exe"' \
                 'QuietUninstallString REG_SZ "C:\Program Files\attractor\uninstall.exe" /S' \
                 'InstallLocation REG_SZ C:\Program Files\attractor' \
                 'NoModify REG_DWORD 0x1' 'NoRepair REG_DWORD 0x1' 'Publisher REG_SZ the attractor authors' \
                 'DisplayIcon REG_SZ C:\Program Files\attractor\attractor.exe,0'; do
        grep -qxF "$value" <<< "$values" || fail "the uninstall key lacks \"$value\"; it holds: $values"
    done
    grep -qx 'EstimatedSize REG_DWORD 0x[0-9a-f]*[1-9a-f][0-9a-f]*' <<< "$values" || fail "the uninstall key has no size: $values"

    check_icon "$folder/uninstall.exe"

    # The uninstaller starts a copy of itself from the temporary folder and ends: the server ends after it.
    timeout 120 wine 'C:\Program Files\attractor\uninstall.exe' /S || fail "the uninstaller ended with status $?"
    timeout 120 "$server" -w || fail "the prefix's programs did not end after the uninstaller"
    [ -e "$folder" ] && fail "Program Files/attractor is still there: $(ls -A "$folder" | tr '\n' ' ')"
    [ -e "$saver" ] && fail "System32/attractor.scr is still there"
    [ -e "$shortcut" ] && fail "the Start menu's shortcut is still there"
    timeout 60 wine reg query "$key" > /dev/null 2>&1 && fail "the uninstall key is still there"
}

case $mode in
    zip) test_zip ;;
    installer) test_installer ;;
    *) echo "usage: $0 zip|installer WINDOWS_BUILD_FOLDER VERSION SOURCE_FOLDER|WINE_TEMPLATE" >&2; exit 2 ;;
esac
exit $failed
