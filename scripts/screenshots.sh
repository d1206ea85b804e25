#!/usr/bin/env bash
# Makes the window's screenshots again: the built window (windowdrive) runs a
# file of ten records on a virtual X screen, with a target solved and the
# first record drawn 300 times, and each view is captured; and the getting
# started tutorial's run, examples/glasses.csv with its MORB glass solved for
# QFM+0.5.
#   scripts/screenshots.sh [BUILD-DIR] [OUT-DIR]
# BUILD-DIR defaults to build. Into OUT-DIR go tutorial, design (the design
# size after the run), opened (the size the window grows to with the results), table,
# models (every buffer and the empirical models' curves), maximised, dark (a
# dark palette), scale2 (QT_SCALE_FACTOR=2), and exportmenu and copymenu (the
# window with the menu of Export's arrow, or of Copy, open). With --docs as OUT-DIR the few
# the documentation shows are written, reduced, to docs/window.png (tutorial)
# and docs/screenshots/.
# Needs Xvfb, xdotool and ImageMagick, which the project itself does not.
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-build}")
out=${2:-}

missing=()
for tool in Xvfb xdpyinfo xwininfo xdotool import convert; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "screenshots.sh: missing ${missing[*]} (Debian: apt-get install xvfb x11-utils xdotool imagemagick)" >&2
  exit 2
fi
cmake --build "$build" --target windowdrive >/dev/null
drive=$build/tests/gui/windowdrive

work=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
shots=$work/shots
[ -n "$out" ] && [ "$out" != --docs ] && shots=$(realpath -m "$out")
mkdir -p "$shots"

/usr/bin/python3 "$source/bench/generate_melts.py" 10 >"$work/melts10.txt"
# A copy, so that the run's report is written beside it, not among the examples.
cp "$source/examples/glasses.csv" "$work/glasses.csv"
input=$work/melts10.txt
# Settings of the screenshots' own: no kept size, recent files or plot choices of the user's.
export XDG_CONFIG_HOME=$work/config

# A screen of a usual laptop's size; a larger one for the doubled scale.
display=:$((90 + RANDOM % 100))
startx() {
  Xvfb "$display" -screen 0 "$1" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && return; sleep 0.1; done
  sleep 1
}
stopx() {
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=
}

# shot NAME SIZE [windowdrive options…]: runs $input and captures the window once it is ready.
# The plot shows the model's own buffers; "models" adds every buffer and the empirical models' curves.
shot() {
  local name=$1 size=$2
  shift 2
  rm -rf "$XDG_CONFIG_HOME"
  if [ "$name" = models ]; then
    mkdir -p "$XDG_CONFIG_HOME/Quorvex"
    printf '[General]\nplotBuffers="qfm,nno,cco,iw,mh"\nplotEmpiricalModels=true\n' >"$XDG_CONFIG_HOME/Quorvex/Quorvex.conf"
  fi
  DISPLAY=$display "$drive" "$@" "$input" "$size" 30 qfm+0.5 >"$work/drive.out" 2>"$work/drive.err" &
  local pid=$!
  for _ in $(seq 600); do grep -q '^ready$' "$work/drive.out" 2>/dev/null && break; sleep 0.1; done
  sleep 0.5
  local window
  window=$(DISPLAY=$display xdotool search --name '^Melt - ' | head -1)
  # The whole screen cut to the window: an open menu is a window of its own over it.
  local geometry
  geometry=$(DISPLAY=$display xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print w "x" h "+" x "+" y}')
  DISPLAY=$display import -window root -crop "$geometry" +repage "$shots/$name.png"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$shots/$name.png"
}

startx 1600x900x24
input=$work/glasses.csv shot tutorial open
shot design 821x407 --draws 300
shot opened open --draws 300
shot table open --draws 300 --tab Table
shot models open --draws 300
shot maximised max --draws 300
shot dark open --draws 300 --dark
shot exportmenu open --draws 300 --menu ExportChoices
shot copymenu open --draws 300 --menu Copy
stopx
startx 2560x1600x24
QT_SCALE_FACTOR=2 shot scale2 open --draws 300
stopx

if [ "$out" = --docs ]; then
  mkdir -p "$source/docs/screenshots"
  convert "$shots/tutorial.png" -strip -colors 256 "$source/docs/window.png"
  for name in design models maximised dark; do
    convert "$shots/$name.png" -strip -resize '1280x1280>' -colors 256 "$source/docs/screenshots/$name.png"
  done
  # At its own pixels, which a reduction would undo: the results' half of the window.
  convert "$shots/scale2.png" -strip -gravity NorthEast -crop 50%x100%+0+0 +repage -colors 256 "$source/docs/screenshots/scale2.png"
  ls -l "$source/docs/window.png" "$source/docs/screenshots"
fi
