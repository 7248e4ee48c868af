#!/usr/bin/env bash
# Runs a Windows program under Wine at another DPI, inside a run of tools/with-wine.sh: in a
# prefix of its own beside that run's (its WINEPREFIX followed by -dpi<N>), made once with
# LogPixels set, with a wineserver of its own on the same virtual X server. The status is the
# program's.
#   tools/with-wine.sh tools/with-dpi.sh 144 build/win32/qzr_layout.exe [ARGS...]
set -euo pipefail
dpi="$1"
shift
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ -z "${DISPLAY:-}" ]; then
  echo "error: no DISPLAY; run this inside tools/with-wine.sh" >&2
  exit 1
fi
QZR_WINEPREFIX="${WINEPREFIX:-${QZR_WINEPREFIX:-$root/build/wineprefix}}-dpi$dpi"
QZR_PREFIX_DPI="$dpi"
source "$root/tools/wine-env.sh"
qzr_make_prefix
status=0
wine "$@" || status=$?
wineserver -k >/dev/null 2>&1 || true
exit "$status"
