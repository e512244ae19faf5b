#!/usr/bin/env bash
# ATTRACT.COM in a DOSBox window under Xvfb, at the full speed of the dosbox.conf installed beside it:
# it switches to 640 x 480 graphics and draws changing frames, a key ends it, the prompt is back in
# 80 x 25 text mode, and the key is still waiting for the next program.
# Usage: attract_window_test.sh DOS_BUILD_DIR. Exit status 77 (skipped) when a tool is missing.
set -u
source "$(dirname "$0")/dosbox_window.sh"
require_tools dosbox Xvfb xdotool convert identify
run_under_xvfb "$@"
dos_build=$1

make_work_folder
{
  dosbox_common_config
  cat "$dos_build/dosbox.conf"
  printf '[autoexec]\n'
  printf 'mount c "%s"\nmount d "%s"\nc:\n' "$dos_build" "$work"
  printf 'ATTRACT.COM\nECHO ended> D:\\ENDED.TXT\nCOPY CON D:\\KEY.TXT\n'
} > "$work/dosbox.conf"
start_dosbox

first=$(screenshot_of_size "640 x 480") || fail "the screen never became 640 x 480: $(size "$first")"
# The animation goes on: a later screenshot shows another frame, and the graphics mode lasts.
another_frame() {
  second=$(screenshot) || fail "no second screenshot"
  [ "$(size "$second")" = "640 x 480" ] || fail "the graphics screen did not last: $(size "$second")"
  ! cmp -s "$first" "$second"
}
poll another_frame || fail "the screenshots of the animation stay the same for $DEADLINE_SECONDS s"
# A frame lights at most 19,999 positions; a screenshot may join rows of several frames.
for shot in "$first" "$second"; do
  pixels=$(lit "$shot")
  [ "$pixels" -lt 100000 ] || fail "$pixels of 307200 pixels lit in $shot"
done
[ "$(lit "$first")" -gt 0 ] || [ "$(lit "$second")" -gt 0 ] || fail "nothing drawn"
echo "graphics: $(lit "$first") and $(lit "$second") pixels lit"

xdotool key q
wait_for_file "$work/ENDED.TXT" || fail "ATTRACT did not end on a key"
text=$(screenshot_of_size "640 x 400") || fail "after the key the screen stays $(size "$text"), not 80 x 25 text"
# COPY CON copies what is typed up to Ctrl+Z: the q that ended the run comes first if it was left unread.
xdotool key ctrl+z Return
wait_for_file "$work/KEY.TXT" || fail "COPY CON wrote nothing"
[ "$(head -c 1 "$work/KEY.TXT")" = "q" ] || fail "the key was not left waiting: $(od -c "$work/KEY.TXT" | head -1)"
echo "text mode after the key, and the key was still waiting"
stop_dosbox
