#!/usr/bin/env bash
# Runs the program from dist/QZR: on the user's display when there is one, otherwise as a
# demonstration on a private X server (tools/demo): a fresh copy records, saves and plays a
# figure, auto-clicks and fires a pixel-colour task on a canvas of its own. It leaves a
# screenshot per step, an animated GIF of the run and summary.txt in build/demo/, and ends
# non-zero when a step does not happen.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dist="${QZR_DIST:-$root/dist/QZR}"
demo_exe="${QZR_DEMO:-$root/build/win32/qzr_demo.exe}"
out="$root/build/demo"

if [ "${1:-}" != --demo ]; then
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    source "$root/tools/wine-env.sh"
    qzr_make_prefix
    cd "$dist"
    exec wine QZR.exe
  fi
  QZR_DIST="$dist" exec bash "$root/tools/with-wine.sh" bash "$0" --demo
fi

# From here on inside with-wine.sh.
rm -rf "$out" && mkdir -p "$out/frames"
# The GIF's frames: the screen twice a second, half size, while the demonstration runs.
frames() {
  local n=0
  while [ ! -e "$out/frames/.end" ]; do
    import -window root -resize 50% "$out/frames/$(printf %05d "$n").png" 2>/dev/null || true
    n=$((n + 1))
    sleep 0.5
  done
}
frames &
frames_pid=$!
trap 'touch "$out/frames/.end" 2>/dev/null || true; wait "$frames_pid" 2>/dev/null || true' EXIT

set +e
wine "$demo_exe" "$dist" "$out" | tee "$out/summary.txt"
status=${PIPESTATUS[0]}
set -e
touch "$out/frames/.end"
wait "$frames_pid" || true

for bmp in "$out"/*.bmp; do
  [ -e "$bmp" ] || continue
  convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
done
# Each frame half a second; the last one held for three.
mapfile -t shots < <(ls "$out/frames/"*.png 2>/dev/null)
if [ "${#shots[@]}" -gt 1 ]; then
  convert -delay 50 "${shots[@]:0:${#shots[@]}-1}" -delay 300 "${shots[-1]}" -loop 0 \
    -colors 128 -layers Optimize "$out/demo.gif"
fi
rm -rf "$out/frames"

if [ "$status" -ne 0 ]; then
  echo "run: the demonstration FAILED (exit code $status); screenshots in $out" >&2
  exit "$status"
fi
echo "run: screenshots, demo.gif and summary.txt in $out:"
ls "$out"
