#!/usr/bin/env bash
# Runs a command with Wine ready: our prefix, a private virtual X server, a running wineserver.
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"

# The server picks a free display itself and tells us which (-displayfd): no race with
# another run looking for a free number at the same time.
display_file="$(mktemp)"
xvfb_log="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$display_file" >/dev/null 2>"$xvfb_log" &
xvfb_pid=$!
wine_started=""
cleanup() {
  if [ -n "$wine_started" ]; then wineserver -k >/dev/null 2>&1 || true; fi
  kill "$xvfb_pid" >/dev/null 2>&1 || true
  rm -f "$display_file" "$xvfb_log"
}
trap cleanup EXIT
display=""
for _ in $(seq 300); do
  if grep -qx '[0-9]\+' "$display_file" 2>/dev/null; then display=":$(cat "$display_file")"; break; fi
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$display" ]; then
  echo "error: the virtual X server (Xvfb) did not start:" >&2
  cat "$xvfb_log" >&2
  exit 1
fi
export DISPLAY="$display"

qzr_make_prefix
wine_started=1
wineserver -p >/dev/null 2>&1
# Start the prefix's services now, detached from our output: started by the command below,
# they would inherit its pipes and keep a caller such as ctest waiting for them to close.
wine cmd /c exit >/dev/null 2>&1 </dev/null || true
"$@"
