#!/usr/bin/env bash
# ATTRACT.COM in a DOSBox window under Xvfb, ended by Ctrl-C typed at the keyboard: the break ends the
# run as a key does, so the screen afterwards is the 80 x 25 text mode and the batch file goes on.
# DOSBox 0.74's BIOS drops Ctrl-Break (Ctrl+Pause), so that one is checked by calling INT 1Bh instead
# (BREAKS.COM in dos_test.cpp). Usage: attract_break_test.sh DOS_BUILD_DIR.
# Exit status 77 (skipped) when a tool is missing.
set -u
source "$(dirname "$0")/dosbox_window.sh"
require_tools dosbox Xvfb xdotool convert identify
run_under_xvfb "$@"
dos_build=$1

for key in ctrl+c; do
  make_work_folder
  {
    dosbox_common_config
    printf '[cpu]\ncore=dynamic\ncycles=max\n[autoexec]\n'
    printf 'mount c "%s"\nmount d "%s"\nc:\n' "$dos_build" "$work"
    printf 'ATTRACT.COM\nECHO ended> D:\\ENDED.TXT\n'
  } > "$work/dosbox.conf"
  start_dosbox

  screenshot_of_size "640 x 480" > /dev/null || fail "$key: the screen never became 640 x 480"
  xdotool key "$key"
  wait_for_file "$work/ENDED.TXT" || fail "$key: the batch file did not go on after ATTRACT"
  text=$(screenshot_of_size "640 x 400") || fail "$key: after the break the screen stays $(size "$text"), not 80 x 25 text"
  echo "$key: text mode after the break"
  stop_dosbox
  rm -rf "$work"
done
