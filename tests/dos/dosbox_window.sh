# Sourced by the tests that run DOSBox in a window: they need Xvfb, xdotool and ImageMagick, and read
# the screen from DOSBox's own screenshots (Ctrl+F5), which show the emulated display at its own size.
# Every wait polls for what it waits for, up to the one deadline below; none decides by a pause.

# How long one wait may take before the test fails: generous, for a loaded machine, and stretched on a
# slow one by ATTRACTOR_TEST_DEADLINE_SCALE (a factor; 1 when unset or not a positive number).
DEADLINE_SECONDS=$(awk -v scale="${ATTRACTOR_TEST_DEADLINE_SCALE:-1}" 'BEGIN { if (scale + 0 <= 0) scale = 1; printf "%d", 120 * scale }')
POLL_SECONDS=0.1
# DOSBox may not be listening yet when a screenshot key comes: it is pressed again after this long.
SCREENSHOT_KEY_REPEAT_SECONDS=2

# Exits with status 77 (skipped) when one of the tools is missing.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
  done
}

# Runs the calling script again on an Xvfb display of its own, unless it already is.
run_under_xvfb() {
  [ -n "${ATTRACTOR_UNDER_XVFB:-}" ] && return 0
  ATTRACTOR_UNDER_XVFB=1 exec "$(dirname "$0")/../support/with-xvfb" -screen 0 1024x768x24 -- bash "$0" "$@"
}

# poll COMMAND [ARGUMENT...]: runs COMMAND until it succeeds; fails when it still has not by the deadline.
poll() {
  local end=$((SECONDS + DEADLINE_SECONDS))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep "$POLL_SECONDS"
  done
}

# A temporary folder with a captures folder; however the test ends, DOSBox is stopped and the folder removed.
make_work_folder() {
  work=$(mktemp -d)
  trap 'clean_up' EXIT
  trap 'exit 143' TERM
  trap 'exit 130' INT
  mkdir "$work/captures"
}

clean_up() {
  [ -n "${dosbox:-}" ] && kill "$dosbox" 2>/dev/null
  rm -rf "$work"
}

# dosbox.conf's [dosbox], [mixer] and [speaker] sections for a run in $work.
dosbox_common_config() {
  printf '[dosbox]\ncaptures=%s\n[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n' "$work/captures"
}

fail() {
  echo "FAILED: $*"
  [ -n "${dosbox:-}" ] && kill "$dosbox" 2>/dev/null
  exit 1
}

dosbox_running() { kill -0 "$dosbox" 2>/dev/null; }

# Whether DOSBox's window is up, or DOSBox has ended without one (then the search stops).
window_or_end() {
  window=$(xdotool search --name DOSBox 2>/dev/null | head -1)
  [ -n "$window" ] || ! dosbox_running
}

# start_dosbox [PREFIX...]: starts DOSBox on $work/dosbox.conf, prefixed by the arguments (a faked
# clock, say), and gives its window the focus.
start_dosbox() {
  SDL_AUDIODRIVER=dummy "$@" dosbox -conf "$work/dosbox.conf" > "$work/dosbox.log" 2>&1 &
  dosbox=$!
  window=""
  poll window_or_end || fail "no DOSBox window within $DEADLINE_SECONDS s"
  [ -n "$window" ] || fail "DOSBox ended without a window: $(tail -n 3 "$work/dosbox.log")"
  timeout "$DEADLINE_SECONDS" xdotool windowfocus --sync "$window" || fail "DOSBox's window did not take the focus"
}

stop_dosbox() {
  kill "$dosbox"
  wait "$dosbox" 2>/dev/null
  dosbox=""
}

# Whether an image file is whole: DOSBox may still be writing it.
whole_image() { convert "$1" null: 2>/dev/null; }

# A capture not among those listed in $work/before that is whole; prints its path.
new_capture() {
  local name
  for name in $(ls "$work/captures" | comm -13 "$work/before" -); do
    whole_image "$work/captures/$name" && { echo "$work/captures/$name"; return 0; }
  done
  return 1
}

# Takes a screenshot and prints its path once DOSBox has written it whole.
screenshot() {
  local end=$((SECONDS + DEADLINE_SECONDS)) pressed=$((SECONDS - SCREENSHOT_KEY_REPEAT_SECONDS))
  ls "$work/captures" > "$work/before"
  while [ "$SECONDS" -lt "$end" ] && dosbox_running; do
    if [ $((SECONDS - pressed)) -ge "$SCREENSHOT_KEY_REPEAT_SECONDS" ]; then
      xdotool key ctrl+F5
      pressed=$SECONDS
    fi
    new_capture && return 0
    sleep "$POLL_SECONDS"
  done
  return 1
}

size() { identify -format '%w x %h' "$1"; }

# The number of lit (light) pixels.
lit() { convert "$1" -colorspace gray -threshold 50% -format '%[fx:int(mean*w*h+0.5)]' info:; }

# Takes screenshots until one is of the given size and prints its path (a mode change shows from
# DOSBox's next frame on); prints the last one taken and fails if none is by the deadline.
screenshot_of_size() {
  local end=$((SECONDS + DEADLINE_SECONDS)) shot="" taken
  while taken=$(screenshot); do
    shot=$taken
    [ "$(size "$shot")" = "$1" ] && { echo "$shot"; return 0; }
    [ "$SECONDS" -lt "$end" ] || break
  done
  echo "$shot"
  return 1
}

# Waits for a file to hold something.
wait_for_file() {
  poll test -s "$1"
}
