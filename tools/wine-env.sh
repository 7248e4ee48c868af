# Sourced: sets up the Wine environment of this checkout and makes its prefix once; at every
# later run it checks the prefix's font links and writes them again where they were lost.
# The prefix has a virtual desktop (frames, taskbar, notification area) and Chinese fonts.
# It is always our own prefix (QZR_WINEPREFIX, by default build/wineprefix), never the user's
# WINEPREFIX: the tests change its registry and we delete it when it is stale.
QZR_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QZR_WINEPREFIX="${QZR_WINEPREFIX:-$QZR_ROOT/build/wineprefix}"
export WINEPREFIX="$QZR_WINEPREFIX"
export WINEDEBUG="${WINEDEBUG:--all}"
# Our overrides, whatever the user's WINEDLLOVERRIDES says about these two; its other entries stay.
# mshtml: Debian ships no HTML engine; never offer to download one.
# winemenubuilder: it would write menus, file associations, icons and .desktop files into the
# home folder at every start of the prefix and for every shortcut the tests make.
qzr_dll_overrides() {
  local ours="mshtml=;winemenubuilder.exe=d" kept="" entry names mode name left
  local -a entries list
  IFS=';' read -r -a entries <<<"${1:-}"
  for entry in "${entries[@]}"; do
    [ -n "$entry" ] || continue
    names="${entry%%=*}"
    mode=""
    if [[ "$entry" == *=* ]]; then mode="=${entry#*=}"; fi
    left=""
    IFS=',' read -r -a list <<<"$names"
    for name in "${list[@]}"; do
      case "${name,,}" in
        mshtml | mshtml.dll | winemenubuilder | winemenubuilder.exe | "") ;;
        *) left+="${left:+,}$name" ;;
      esac
    done
    if [ -n "$left" ]; then kept+="$left$mode;"; fi
  done
  echo "$kept$ours"
}
export WINEDLLOVERRIDES="$(qzr_dll_overrides "${WINEDLLOVERRIDES:-}")"
export WINEARCH=win64

# v4: made with the menu builder off; older prefixes were made with it on.
# v5: the INI comparison, which runs under code page 936, has a prefix of its own; in a v4
# prefix it may have rewritten the font links, and every Chinese text then draws as boxes.
# QZR_PREFIX_DPI: the prefix's DPI (LogPixels) when not Wine's 96 (tools/in-prefix.sh).
QZR_PREFIX_STAMP=".qzr-prefix-v5${QZR_PREFIX_DPI:+-dpi$QZR_PREFIX_DPI}"

# A folder is ours when it carries one of our stamps (of any version) or the mark we leave
# while making it; only such a folder, or an empty one, is ever deleted.
qzr_prefix_is_ours() {
  local dir="$1"
  compgen -G "$dir/.qzr-prefix*" >/dev/null || [ -z "$(ls -A "$dir" 2>/dev/null)" ]
}

# The UI fonts that must link to the Chinese font, and the link.
QZR_LINKED_FONTS=(Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "Segoe UI" "Microsoft Sans Serif" "Arial" "SimSun"
                  "Lucida Sans Unicode")
QZR_FONT_LINK='wqy-microhei.ttc,WenQuanYi Micro Hei'

# The fonts of QZR_LINKED_FONTS whose link is missing, one a line, read from the prefix's
# system.reg itself: every `wine reg query` would start Wine. Run while no wineserver of the
# prefix is up (it keeps the registry in memory and writes the file when it ends).
qzr_font_links_missing() {
  python3 - "$WINEPREFIX/system.reg" "$QZR_FONT_LINK" "${QZR_LINKED_FONTS[@]}" <<'PY'
import re, sys
path, link, fonts = sys.argv[1], sys.argv[2], sys.argv[3:]
section = r"[Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]"
values, inside = {}, False
try:
    lines = open(path, encoding="utf-8", errors="replace").read().splitlines()
except OSError:
    lines = []
for line in lines:
    if line.startswith("["):
        inside = line.split("]")[0] + "]" == section
        continue
    m = re.match(r'^"((?:[^"\\]|\\.)*)"=str\(7\):"(.*)"$', line) if inside else None
    if m:
        values[m.group(1).lower()] = m.group(2)
for font in fonts:
    if link not in values.get(font.lower(), "").split("\\0"):
        print(font)
PY
}

# Writes the font links and waits until the registry holds them on disk.
qzr_write_font_links() {
  local key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
  local font attempt missing
  # Checked and written again: the first start of a prefix can still be writing Wine's own font
  # links while we write ours, and a lost value shows every Chinese text as boxes.
  for attempt in 1 2 3 4 5; do
    for font in "${QZR_LINKED_FONTS[@]}"; do
      wine reg add "$key" /v "$font" /t REG_MULTI_SZ /d "$QZR_FONT_LINK" /f >/dev/null 2>&1
    done
    wineserver -w
    missing="$(qzr_font_links_missing | tr '\n' ',')"
    [ -z "$missing" ] && return 0
    echo "wine-env: font links missing for ${missing%,}; writing them again" >&2
  done
  return 0
}

qzr_make_prefix() {
  local stamp="$WINEPREFIX/$QZR_PREFIX_STAMP"
  if [ -f "$stamp" ]; then
    # Another program may have rewritten the links since (Wine does for the code page of the
    # first program that draws text in a prefix): heal them rather than draw boxes.
    local missing
    missing="$(qzr_font_links_missing | tr '\n' ',')"
    [ -z "$missing" ] && return 0
    echo "wine-env: the prefix lost its font links for ${missing%,}; writing them again" >&2
    qzr_write_font_links
    return 0
  fi
  if [ -e "$WINEPREFIX" ]; then
    if ! qzr_prefix_is_ours "$WINEPREFIX"; then
      echo "error: $WINEPREFIX exists and is not a QZR test prefix; not touching it." >&2
      echo "Set QZR_WINEPREFIX to a new folder, or remove that one yourself." >&2
      return 1
    fi
    rm -rf "$WINEPREFIX"
  fi
  mkdir -p "$WINEPREFIX"
  touch "$WINEPREFIX/.qzr-prefix-making"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
  qzr_write_font_links
  # Debian's Wine does not find the fonts of fonts-wine by itself; without Marlett the caption
  # buttons draw as letters.
  local f
  for f in /usr/share/wine/fonts/marlett.ttf; do
    if [ -f "$f" ]; then cp "$f" "$WINEPREFIX/drive_c/windows/Fonts/"; fi
  done
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d 1280x800 /f \
    >/dev/null 2>&1
  # Read by every Wine process at its start: the system DPI, which Wine gives every monitor.
  if [ -n "${QZR_PREFIX_DPI:-}" ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$QZR_PREFIX_DPI" /f >/dev/null 2>&1
  fi
  wineserver -w
  rm -f "$WINEPREFIX/.qzr-prefix-making"
  touch "$stamp"
}
