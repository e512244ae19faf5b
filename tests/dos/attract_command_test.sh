#!/usr/bin/env bash
# The README's and the manual page's command, as a user types it: DOSBox with the dosbox.conf beside
# ATTRACT.COM runs the program, and when a key ends the program DOSBox ends too, with status 0, instead of
# waiting at its prompt.
# Usage: attract_command_test.sh DOS_BUILD_DIR. Exit status 77 (skipped) when a tool is missing.
set -u
source "$(dirname "$0")/dosbox_window.sh"
require_tools dosbox Xvfb xdotool convert identify
run_under_xvfb "$@"
dos_build=$1

make_work_folder
# The command's own settings, with a second file for the screenshots' folder and no sound, as a later
# -conf adds to the first.
dosbox_common_config > "$work/dosbox.conf"
SDL_AUDIODRIVER=dummy dosbox -conf "$dos_build/dosbox.conf" -conf "$work/dosbox.conf" "$dos_build/ATTRACT.COM" -exit \
  > "$work/dosbox.log" 2>&1 &
dosbox=$!
window=""
poll window_or_end || fail "no DOSBox window within $DEADLINE_SECONDS s"
[ -n "$window" ] || fail "DOSBox ended without a window: $(tail -n 3 "$work/dosbox.log")"
timeout "$DEADLINE_SECONDS" xdotool windowfocus --sync "$window" || fail "DOSBox's window did not take the focus"
shot=$(screenshot_of_size "640 x 480") || fail "ATTRACT.COM's graphics never showed: $(size "$shot")"

xdotool key q
ended() { ! dosbox_running; }
poll ended || fail "DOSBox is still running $DEADLINE_SECONDS s after the key ended the program"
wait "$dosbox"
status=$?
dosbox=""
[ "$status" -eq 0 ] || fail "DOSBox ended with status $status: $(tail -n 3 "$work/dosbox.log")"
echo "DOSBox ended with the program"
