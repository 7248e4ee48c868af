#!/usr/bin/env bash
# Runs a command with Wine ready: our prefix, a private virtual X server, a running wineserver.
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"

display=""
for n in $(seq 91 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free X display" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
cleanup() { wineserver -k >/dev/null 2>&1 || true; kill "$xvfb_pid" >/dev/null 2>&1 || true; }
trap cleanup EXIT
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY="$display"

qzr_make_prefix
wineserver -p >/dev/null 2>&1
# Start the prefix's services now, detached from our output: started by the command below,
# they would inherit its pipes and keep a caller such as ctest waiting for them to close.
wine cmd /c exit >/dev/null 2>&1 </dev/null || true
"$@"
