# Sourced: sets up the Wine environment of this checkout and makes its prefix once.
# The prefix has a virtual desktop (frames, taskbar, notification area) and Chinese fonts.
QZR_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$QZR_ROOT/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
# Debian ships no HTML engine; never offer to download one.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mshtml=}"
export WINEARCH=win64

qzr_make_prefix() {
  local stamp="$WINEPREFIX/.qzr-prefix-v2"
  [ -f "$stamp" ] && return 0
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
  local link='wqy-microhei.ttc,WenQuanYi Micro Hei'
  local key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
  local font
  for font in Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "Segoe UI" "Microsoft Sans Serif" "Arial" \
              "SimSun" "Lucida Sans Unicode"; do
    wine reg add "$key" /v "$font" /t REG_MULTI_SZ /d "$link" /f >/dev/null 2>&1
  done
  # Debian's Wine does not find the fonts of fonts-wine by itself; without Marlett the caption
  # buttons draw as letters.
  local f
  for f in /usr/share/wine/fonts/marlett.ttf; do
    if [ -f "$f" ]; then cp "$f" "$WINEPREFIX/drive_c/windows/Fonts/"; fi
  done
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d 1280x800 /f \
    >/dev/null 2>&1
  wineserver -w
  touch "$stamp"
}
