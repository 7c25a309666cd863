#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Drives the real desktop program on an X server (Xvfb) as a user would, and takes screenshots of
# the main window: empty, with a job, after a run. Then opens a job file with `braxel /J FILE /O`
# and checks that the window shows it without running it until F5 is pressed.
#
#   scripts/gui-screenshots.sh BUILD_DIR OUTPUT_DIR
#
# Exits 77 (skipped) when xvfb-run, xdotool or ImageMagick's import is missing.
set -euo pipefail

build=$(cd "$1" && pwd)
out=$2
mkdir -p "$out"
out=$(cd "$out" && pwd)

for tool in xvfb-run xdotool import-im6.q16 convert-im6.q16; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done

if [[ -z "${BRAXEL_INSIDE_XVFB:-}" ]]; then
  BRAXEL_INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x800x24 -dpi 96" "$0" "$build" "$out"
fi

work=$(mktemp -d)
gui_pid=""
cleanup() {
  [[ -n "$gui_pid" ]] && kill "$gui_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export QT_QPA_PLATFORM=xcb LANG=C.UTF-8 LC_ALL=C.UTF-8
photos=$HOME/Pictures/Holiday scans=$HOME/Pictures/Scans
mkdir -p "$photos" "$scans"
for name in harbour meadow sunset; do
  convert-im6.q16 -size 480x320 -seed 7 "plasma:fractal" "$photos/$name.png"
done
for name in letter receipt; do
  convert-im6.q16 -size 300x400 "gradient:white-gray80" "$scans/$name.bmp"
done

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1
  shift
  local tries=$((seconds * 10))
  while ((tries-- > 0)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}

window_named() { xdotool search --onlyvisible --name "$1" | head -1; }
gui_exited() { ! kill -0 "$gui_pid" 2>/dev/null; }

# Waits for the window, gives it the keyboard, and lets it paint.
take_window() {
  wait_for 20 window_named "$1" || fail "no window named '$1'"
  wid=$(window_named "$1")
  xdotool windowfocus --sync "$wid"
  sleep 0.5
}

shot() {
  sleep 0.4
  import-im6.q16 -window "$wid" "$out/$1"
  echo "screenshot: $out/$1"
}

# 1. Compose two conversions in the window, add them, run the job.
"$build/bin/braxel" &
gui_pid=$!
take_window '^Braxel$'
shot main-window-empty.png
# The input box has the focus; the output is suggested next to the inputs, as JPEG.
xdotool type --delay 15 "~/Pictures/Holiday/*.png"
xdotool key alt+a
# Back into the input box (it lost the focus to the job list) for the second item.
xdotool mousemove --window "$wid" 280 210
sleep 0.2
xdotool click 1
sleep 0.2
xdotool key ctrl+a
xdotool type --delay 15 "~/Pictures/Scans/*.bmp"
xdotool key alt+a
shot main-window-job.png
[[ -e "$photos/harbour.jpg" ]] && fail "converted before Begin"
xdotool key F5
wait_for 20 test -e "$scans/receipt.jpg" || fail "the run wrote no output"
for file in "$photos"/{harbour,meadow,sunset}.jpg "$scans"/{letter,receipt}.jpg; do
  [[ -s "$file" ]] || fail "$file missing"
done
shot main-window-after-run.png
# File, Exit: the job of two unsaved items is worth a question ("No": not saved); the window
# closes and writes its settings.
xdotool key alt+f
sleep 0.3
xdotool key x
wait_for 10 window_named '^Save$' || fail "no question to save the job"
xdotool windowfocus --sync "$(window_named '^Save$')"
xdotool key alt+n
wait_for 20 gui_exited || fail "the window did not close"
gui_pid=""
grep -q '^\[frmMainMDI\]' "$XDG_CONFIG_HOME/Tarnwell, Inc/Braxel/QV_SearchHistory.INI" || fail "no settings written"
grep -q "Holiday/\*.png" "$XDG_CONFIG_HOME/Tarnwell, Inc/Braxel/QV_SearchHistory.INI" || fail "input not in the history"

# 2. braxel /J job /O: the job opens in the window and does not run before F5.
mkdir -p "$work/jobs"
printf 'M\t\t1\tC\t%s\t8\tpng\t%s\t2\tbmp\t\t\n\t\t*\t\t\t\t\t\t\t\t\t\n' \
  "$photos/meadow.png" "$work/out/meadow.bmp" >"$work/jobs/meadow.bxj"
"$build/bin/braxel" /J "$work/jobs/meadow.bxj" /O &
gui_pid=$!
take_window 'meadow\.bxj'
[[ -e "$work/out/meadow.bmp" ]] && fail "the job ran without Begin"
xdotool key F5
wait_for 20 test -s "$work/out/meadow.bmp" || fail "F5 did not run the opened job"
kill "$gui_pid"
wait "$gui_pid" 2>/dev/null || true
gui_pid=""
echo "PASS"
