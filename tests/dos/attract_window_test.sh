#!/usr/bin/env bash
# ATTRACT.COM in a DOSBox window under Xvfb: it switches to 640 x 480 graphics and draws changing frames,
# a key ends it, the prompt is back in 80 x 25 text mode, and the key is still waiting for the next program.
# Screens are read from DOSBox's own screenshots (Ctrl+F5). Usage: attract_window_test.sh DOS_BUILD_DIR
# Exit status 77 (skipped) when a tool is missing.
set -u
dos_build=$1
for tool in dosbox xvfb-run xdotool convert identify; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/captures"
cat > "$work/dosbox.conf" <<CONF
[dosbox]
captures=$work/captures
[cpu]
core=dynamic
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
[autoexec]
mount c "$dos_build"
mount d "$work"
c:
ATTRACT.COM
ECHO ended> D:\\ENDED.TXT
COPY CON D:\\KEY.TXT
CONF

cat > "$work/session.sh" <<'SESSION'
set -u
work=$1
fail() { echo "FAILED: $*"; kill "$dosbox" 2>/dev/null; exit 1; }
# Waits up to 20 s for a file to exist.
wait_for() { for _ in $(seq 100); do [ -s "$1" ] && return 0; sleep 0.2; done; return 1; }
# Takes a screenshot and prints its path once DOSBox has finished writing it; the key is pressed
# again while DOSBox is not yet listening.
screenshot() {
  ls "$work/captures" > "$work/before"
  for _ in $(seq 10); do
    xdotool key ctrl+F5
    for _ in $(seq 20); do
      local new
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
lit() { convert "$1" -colorspace gray -threshold 50% -format '%[fx:int(mean*w*h+0.5)]' info:; }

SDL_AUDIODRIVER=dummy dosbox -conf "$work/dosbox.conf" > "$work/dosbox.log" 2>&1 &
dosbox=$!
window=$(timeout 30 xdotool search --sync --name DOSBox | head -1)
[ -n "$window" ] || fail "no DOSBox window"
xdotool windowfocus --sync "$window"

# Takes screenshots until one is of the given size (a mode change shows from DOSBox's next frame on).
screenshot_of_size() {
  local shot
  for _ in $(seq 20); do
    shot=$(screenshot) || return 1
    [ "$(size "$shot")" = "$1" ] && { echo "$shot"; return 0; }
    sleep 0.5
  done
  echo "$shot"
  return 1
}

first=$(screenshot_of_size "640 x 480") || fail "the screen never became 640 x 480: $(size "$first")"
second=$(screenshot) || fail "no second screenshot"
[ "$(size "$second")" = "640 x 480" ] || fail "the graphics screen did not last: $(size "$second")"
# A frame lights at most 19,999 positions; a screenshot may join rows of several frames.
for shot in "$first" "$second"; do
  pixels=$(lit "$shot")
  [ "$pixels" -lt 100000 ] || fail "$pixels of 307200 pixels lit in $shot"
done
[ "$(lit "$first")" -gt 0 ] || [ "$(lit "$second")" -gt 0 ] || fail "nothing drawn"
cmp -s "$first" "$second" && fail "two screenshots of the animation are the same"
echo "graphics: $(lit "$first") and $(lit "$second") pixels lit"

xdotool key q
wait_for "$work/ENDED.TXT" || fail "ATTRACT did not end on a key"
text=$(screenshot_of_size "640 x 400") || fail "after the key the screen stays $(size "$text"), not 80 x 25 text"
# COPY CON copies what is typed up to Ctrl+Z: the q that ended the run comes first if it was left unread.
xdotool key ctrl+z Return
wait_for "$work/KEY.TXT" || fail "COPY CON wrote nothing"
[ "$(head -c 1 "$work/KEY.TXT")" = "q" ] || fail "the key was not left waiting: $(od -c "$work/KEY.TXT" | head -1)"
echo "text mode after the key, and the key was still waiting"
kill "$dosbox"
wait "$dosbox" 2>/dev/null
exit 0
SESSION

xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/session.sh" "$work"
