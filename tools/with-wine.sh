#!/usr/bin/env bash
# Runs a command with Wine ready: our prefix, a private virtual X server, a running wineserver.
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"

# The folders of the home where Wine leaves menus, file associations, icons, shortcuts and the
# Recycle Bin. A run must leave nothing new in them: what appears is listed and fails the run.
home_folders() {
  local data="${XDG_DATA_HOME:-$HOME/.local/share}" config="${XDG_CONFIG_HOME:-$HOME/.config}"
  printf '%s\n' "$data/applications" "$data/mime" "$data/desktop-directories" "$data/icons" \
    "$data/Trash" "$config/menus" "$HOME/Desktop"
  # Wine's desktop folder is the XDG one when the user has moved it.
  local desktop
  desktop="$(sed -n 's/^XDG_DESKTOP_DIR="\(.*\)"$/\1/p' "$config/user-dirs.dirs" 2>/dev/null | tail -1)"
  if [ -n "$desktop" ]; then printf '%s\n' "${desktop//\$HOME/$HOME}"; fi
}
home_snapshot() {
  local dir
  while IFS= read -r dir; do
    if [ -e "$dir" ] || [ -L "$dir" ]; then find -H "$dir" 2>/dev/null || true; fi
  done < <(home_folders) | LC_ALL=C sort -u
}
home_before="$(mktemp)"
home_snapshot >"$home_before"

# The server picks a free display itself and tells us which (-displayfd): no race with
# another run looking for a free number at the same time.
display_file="$(mktemp)"
xvfb_log="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$display_file" >/dev/null 2>"$xvfb_log" &
xvfb_pid=$!
wine_started=""
small_disk=""
small_disk_mounted=""
cleanup() {
  if [ -n "$wine_started" ]; then wineserver -k >/dev/null 2>&1 || true; fi
  kill "$xvfb_pid" >/dev/null 2>&1 || true
  if [ -n "$small_disk_mounted" ]; then umount "$small_disk" >/dev/null 2>&1 || umount -l "$small_disk" >/dev/null 2>&1 || true; fi
  if [ -n "$small_disk" ]; then rmdir "$small_disk" >/dev/null 2>&1 || true; fi
  rm -f "$display_file" "$xvfb_log" "$home_before"
}
trap cleanup EXIT
# A small file system of this run's own, for the tests of a full disk (QZR_SMALL_DISK names
# it): mounted here, before Wine starts, so each run (each copy under make stress) has its own.
# Where mounting is refused the variable stays unset and those tests skip, saying why.
small_disk="$(mktemp -d "${TMPDIR:-/tmp}/qzr-small-disk.XXXXXX")"
if mount -t tmpfs -o size=4m,mode=0777 qzr-small-disk "$small_disk" 2>/dev/null; then
  small_disk_mounted=1
  export QZR_SMALL_DISK="$small_disk"
else
  unset QZR_SMALL_DISK
fi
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
status=0
"$@" || status=$?

# Every Wine process ended first, so that nothing writes after the look.
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
wine_started=""
appeared="$(LC_ALL=C comm -13 "$home_before" <(home_snapshot))"
if [ -n "$appeared" ]; then
  echo "with-wine: this run left new files or folders in the home folder:" >&2
  sed 's/^/  /' <<<"$appeared" | head -40 >&2
  n="$(wc -l <<<"$appeared")"
  if [ "$n" -gt 40 ]; then echo "  ... ($n in all)" >&2; fi
  if [ "$status" -eq 0 ]; then status=1; fi
fi
exit "$status"
