# Sourced by the tests that run DOSBox in a window: they need Xvfb, xdotool and ImageMagick, and read
# the screen from DOSBox's own screenshots (Ctrl+F5), which show the emulated display at its own size.

# Exits with status 77 (skipped) when one of the tools is missing.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
  done
}

# Runs the calling script again inside a fresh Xvfb display, unless it already is.
run_under_xvfb() {
  [ -n "${ATTRACTOR_UNDER_XVFB:-}" ] && return 0
  ATTRACTOR_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
}

# A temporary folder with a captures folder, removed at exit.
make_work_folder() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir "$work/captures"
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

# Starts DOSBox on $work/dosbox.conf, prefixed by the arguments (faketime, say), and gives its window the focus.
start_dosbox() {
  SDL_AUDIODRIVER=dummy "$@" dosbox -conf "$work/dosbox.conf" > "$work/dosbox.log" 2>&1 &
  dosbox=$!
  local window
  window=$(timeout 30 xdotool search --sync --name DOSBox | head -1)
  [ -n "$window" ] || fail "no DOSBox window"
  xdotool windowfocus --sync "$window"
}

stop_dosbox() {
  kill "$dosbox"
  wait "$dosbox" 2>/dev/null
  dosbox=""
}

# Takes a screenshot and prints its path once DOSBox has finished writing it; the key is pressed again
# while DOSBox is not yet listening.
screenshot() {
  local new
  ls "$work/captures" > "$work/before"
  for _ in $(seq 10); do
    xdotool key ctrl+F5
    for _ in $(seq 20); do
      new=$(ls "$work/captures" | comm -13 "$work/before" - | head -1)
      if [ -n "$new" ] && identify "$work/captures/$new" >/dev/null 2>&1; then
        echo "$work/captures/$new"
        return 0
      fi
      sleep 0.1
    done
  done
  return 1
}

size() { identify -format '%w x %h' "$1"; }

# The number of lit (light) pixels.
lit() { convert "$1" -colorspace gray -threshold 50% -format '%[fx:int(mean*w*h+0.5)]' info:; }

# Takes screenshots until one is of the given size and prints its path (a mode change shows from
# DOSBox's next frame on); prints the last one and fails if none is.
screenshot_of_size() {
  local shot=""
  for _ in $(seq 20); do
    shot=$(screenshot) || return 1
    [ "$(size "$shot")" = "$1" ] && { echo "$shot"; return 0; }
    sleep 0.5
  done
  echo "$shot"
  return 1
}

# Waits up to 20 s for a file to hold something.
wait_for_file() {
  for _ in $(seq 100); do
    [ -s "$1" ] && return 0
    sleep 0.2
  done
  return 1
}
