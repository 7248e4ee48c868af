#!/usr/bin/env bash
# Runs the program from dist/QZR: on the user's display when there is one, otherwise as a
# demonstration on a private X server that leaves screenshots of the main window's tabs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dist="${QZR_DIST:-$root/dist/QZR}"
shots="$root/build/screenshots"
caption='^墨穗鼠标自动点击器V3\.20$'

if [ "${1:-}" != --demo ]; then
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    source "$root/tools/wine-env.sh"
    qzr_make_prefix
    cd "$dist"
    exec wine QZR.exe
  fi
  QZR_DIST="$dist" exec bash "$root/tools/with-wine.sh" bash "$0" --demo
fi

# From here on inside with-wine.sh. A fresh copy on drive C: takes the files the program writes.
run_dir="$(mktemp -d "$WINEPREFIX/drive_c/qzr-run.XXXXXX")"
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$run_dir"' EXIT
cp -r "$dist/." "$run_dir/"
(cd "$run_dir" && exec wine QZR.exe) &
qzr=$!
rm -rf "$shots" && mkdir -p "$shots"

# In Wine's virtual desktop each top-level window is an X window with the caption as its name
# (its X class is the executable's name, not the window class), so the caption finds it.
win=""
for _ in $(seq 600); do
  win="$(xdotool search --onlyvisible --name "$caption" 2>/dev/null | head -n 1 || true)"
  [ -n "$win" ] && break
  kill -0 "$qzr" 2>/dev/null || { echo "run: QZR.exe ended without showing its window" >&2; exit 1; }
  sleep 0.1
done
[ -n "$win" ] || { import -window root "$shots/no-window.png"; echo "run: no main window" >&2; exit 1; }

shot() {  # waits until two screenshots in a row agree, so that painting has finished
  local last="" now
  for _ in $(seq 50); do
    now="$(import -window root png:- | md5sum)"
    [ "$now" = "$last" ] && break
    last="$now"
    sleep 0.2
  done
  import -window root "$shots/$1.png"
}

# Wine draws the frame inside the window: the client area (338 x 208) sits at the bottom, centred.
# (xdotool getwindowgeometry doubles the position of a window inside the desktop window.)
read -r X Y WIDTH HEIGHT < <(xwininfo -id "$win" | awk -F: '/Absolute upper-left X/ {x = $2}
  /Absolute upper-left Y/ {y = $2} /Width/ {w = $2} /Height/ {h = $2} END {print x, y, w, h}')
border=$(((WIDTH - 338) / 2))
cx=$((X + border)) cy=$((Y + HEIGHT - border - 208))
# A click on the first tab gives the tab control the focus; the arrow keys then change the tab.
click() { xdotool mousemove "$((cx + $1))" "$((cy + $2))" click 1; }
click 20 8;            shot 1-clicker
xdotool key Right;     shot 2-record-keys
xdotool key Right;     shot 3-more
xdotool key Left
# The inner tabs: the tab strip of PageControl1 is 22 pixels high here, P_main 13 below it.
click 24 $((22 + 13 + 8))
xdotool key Right;     shot 4-record-play-options
xdotool key Right;     shot 5-record-settings
xdotool key Right;     shot 6-record-info
echo "run: screenshots in $shots:"
ls "$shots"
