#!/usr/bin/env bash
# ATTRACT.COM's first frame on DOSBox's VGA against the host program's first frame for the same clock.
# DOSBox runs under faketime with TZ=UTC, so its DOS clock starts at a fixed date and time and the DOS
# local time is UTC; a slow fixed cycles setting keeps each frame on the screen for a second or more.
# The first screenshot with something lit must equal, pixel for pixel, the host's frame 1 for one of
# the seeds of the clock's first seconds. Usage: attract_first_frame_test.sh DOS_BUILD_DIR HOST_PROGRAM
# Exit status 77 (skipped) when a tool is missing.
set -u
source "$(dirname "$0")/dosbox_window.sh"
require_tools dosbox faketime xvfb-run xdotool convert compare identify
run_under_xvfb "$@"
dos_build=$1
host_program=$2
with_clock="$(dirname "$0")/../support/with-clock"

# A leap day past 2038, at noon so that no midnight falls in the run.
start='2040-02-29 12:00:00'
start_seconds=$(TZ=UTC date -d "$start" +%s)
# ATTRACT.COM reads the clock within a second or two of DOSBox starting; a wider window would let
# a clock that is a few seconds off pass.
clock_window=5

make_work_folder
{
  dosbox_common_config
  printf '[cpu]\ncore=normal\ncycles=fixed 1000\n[autoexec]\n'
  printf 'mount c "%s"\nc:\nATTRACT.COM\n' "$dos_build"
} > "$work/dosbox.conf"
start_dosbox env TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 "$with_clock" "@$start"

# Two screenshots of the first frame, in case one caught the display in the middle of a copy.
shots=()
for _ in $(seq 120); do
  shot=$(screenshot) || fail "no screenshot"
  if [ "$(size "$shot")" = "640 x 480" ] && [ "$(lit "$shot")" -gt 0 ]; then
    convert "$shot" -colorspace gray -threshold 50% "$work/shot${#shots[@]}.pbm"
    shots+=("$work/shot${#shots[@]}.pbm")
    [ ${#shots[@]} -eq 2 ] && break
  fi
  sleep 0.3
done
[ ${#shots[@]} -gt 0 ] || fail "no frame was shown"
stop_dosbox

# The host program under the faked clock draws the blank frame and frame 1, as a byte waits on its input
# (a sanitized build tolerates libfaketime loaded before its runtime).
echo x > "$work/key"
for offset in $(seq 0 "$clock_window"); do
  when=$(TZ=UTC date -d "@$((start_seconds + offset))" '+%Y-%m-%d %H:%M:%S')
  ASAN_OPTIONS=verify_asan_link_order=0 TZ=UTC "$with_clock" "$when" "$host_program" < "$work/key" > "$work/host.pbm" || fail "the host program failed"
  convert "$work/host.pbm[1]" "$work/host_frame1.pbm"
  for shot in "${shots[@]}"; do
    if [ "$(compare -metric AE "$shot" "$work/host_frame1.pbm" null: 2>&1)" = "0" ]; then
      echo "the first frame matches the host's for seed $(((start_seconds + offset) % 65536)) ($when UTC)"
      exit 0
    fi
  done
done
fail "the first frame on the DOS screen matches no host frame 1 of the clock's first $clock_window seconds"
