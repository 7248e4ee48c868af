#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix of its own, inside a run of tools/with-wine.sh:
# beside that run's prefix (its WINEPREFIX followed by -NAME), made once, with a wineserver of
# its own on the same virtual X server. The status is the program's.
#   --dpi N   the prefix's DPI (LogPixels), for the layout tests at another DPI
# A run under another ANSI code page (LC_ALL) belongs in a prefix of its own too: the first
# program that draws text under it makes Wine rewrite the prefix's font links for that code
# page, and the Chinese texts of every later run show as boxes.
#   tools/with-wine.sh tools/in-prefix.sh dpi144 --dpi 144 build/win32/qzr_layout.exe [ARGS...]
set -euo pipefail
name="$1"
shift
dpi=""
if [ "${1:-}" = "--dpi" ]; then
  dpi="$2"
  shift 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ -z "${DISPLAY:-}" ]; then
  echo "error: no DISPLAY; run this inside tools/with-wine.sh" >&2
  exit 1
fi
QZR_WINEPREFIX="${WINEPREFIX:-${QZR_WINEPREFIX:-$root/build/wineprefix}}-$name"
QZR_PREFIX_DPI="$dpi"
source "$root/tools/wine-env.sh"
# Made under the default code page, whatever this run's LC_ALL: the font links are ours then.
LC_ALL= LOCPATH= qzr_make_prefix
status=0
wine "$@" || status=$?
wineserver -k >/dev/null 2>&1 || true
exit "$status"
