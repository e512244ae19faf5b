#!/usr/bin/env bash
# ATTRACT.COM's first frame on DOSBox's VGA against the host program's first frame for the seed that
# ATTRACT.COM read. SEED.COM, run just before it, waits for the DOS clock's next second and reports the
# seed of that second; DOSBox runs at a slow fixed speed, where its emulated clock counts instructions,
# so ATTRACT.COM's start-up up to its clock read takes the same small part of that second however busy
# the host is, and each frame stays on the screen for seconds. DOSBox runs under a faked clock that
# starts at noon with TZ=UTC, so no midnight falls in the run and the DOS local time is UTC. The first
# screenshot with something lit must equal, pixel for pixel, the host's frame 1 for that seed.
# Usage: attract_first_frame_test.sh DOS_BUILD_DIR HOST_PROGRAM
# Exit status 77 (skipped) when a tool is missing.
set -u
source "$(dirname "$0")/dosbox_window.sh"
require_tools dosbox faketime Xvfb xdotool convert compare identify
run_under_xvfb "$@"
dos_build=$1
host_program=$2
with_clock="$(dirname "$0")/../support/with-clock"

# A leap day past 2038, at noon. DOSBox does not run with its clock stopped, so the clock runs from there.
start='2040-02-29 12:00:00'
start_seconds=$(TZ=UTC date -d "$start" +%s)
# Emulated instructions a millisecond: at about 1.4 million a frame, each frame stays for some 4 s, and
# ATTRACT.COM's start-up up to its clock read (100,000 to 150,000, mostly the zeroing of its data
# segment; at 100 a millisecond the clock has moved on) takes under half a second of the emulated clock.
cycles=300

make_work_folder
{
  dosbox_common_config
  printf '[cpu]\ncore=normal\ncycles=fixed %s\n[autoexec]\n' "$cycles"
  printf 'mount c "%s"\nmount d "%s"\nc:\nSEED.COM > D:\\SEED.TXT\nATTRACT.COM\n' "$dos_build" "$work"
} > "$work/dosbox.conf"
start_dosbox env TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 "$with_clock" "@$start"

# Two screenshots of the first frame, in case one caught the display in the middle of a copy.
shots=()
frame_shown() {
  local shot
  shot=$(screenshot) || fail "no screenshot"
  if [ "$(size "$shot")" = "640 x 480" ] && [ "$(lit "$shot")" -gt 0 ]; then
    convert "$shot" -colorspace gray -threshold 50% "$work/shot${#shots[@]}.pbm"
    shots+=("$work/shot${#shots[@]}.pbm")
  fi
  [ ${#shots[@]} -eq 2 ]
}
poll frame_shown || [ ${#shots[@]} -gt 0 ] || fail "no frame was shown within $DEADLINE_SECONDS s"
stop_dosbox
seed=$(tr -d '\r' < "$work/SEED.TXT" | sed -n 's/^seed \([0-9]*\)$/\1/p')
[ -n "$seed" ] || fail "SEED.COM reported no seed: $(od -c "$work/SEED.TXT" | head -2)"

# The host program under a clock whose low 16 bits are the seed draws the blank frame and frame 1, as a
# byte waits on its input (a sanitized build tolerates libfaketime loaded before its runtime).
echo x > "$work/key"
when=$(TZ=UTC date -d "@$((start_seconds - start_seconds % 65536 + seed))" '+%Y-%m-%d %H:%M:%S')
ASAN_OPTIONS=verify_asan_link_order=0 TZ=UTC "$with_clock" "$when" "$host_program" < "$work/key" > "$work/host.pbm" || fail "the host program failed"
convert "$work/host.pbm[1]" "$work/host_frame1.pbm"
for shot in "${shots[@]}"; do
  if [ "$(compare -metric AE "$shot" "$work/host_frame1.pbm" null: 2>&1)" = "0" ]; then
    echo "the first frame matches the host's for seed $seed"
    exit 0
  fi
done
fail "the first frame on the DOS screen is not the host's frame 1 for seed $seed, which SEED.COM reported"
