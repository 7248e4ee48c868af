#!/usr/bin/env bash
# Makes the portable program folder dist/QZR/ and dist/QZR.zip from a Windows build directory.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 <win32-build-dir>" >&2; exit 2; }
build="$(cd "$1" && pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"
dist="$root/dist"

[ -f "$build/QZR.exe" ] || { echo "no QZR.exe in $build" >&2; exit 1; }
rm -rf "$dist"
mkdir -p "$dist/QZR"
cp "$build/QZR.exe" "$dist/QZR/"
# The default hotkeys, so that a fresh copy answers its keys at once.
cp "$root/res/option.ini" "$dist/QZR/option.ini"
# The hook libraries and the help file come from their own targets; a build may lack them.
for name in KH.DLL MH.DLL "枫铃按键帮助文档.CHM"; do
  found="$(find "$build" -maxdepth 2 -type f -iname "$name" -print -quit)"
  if [ -n "$found" ]; then cp "$found" "$dist/QZR/$name"; else echo "dist: no $name (skipped)"; fi
done
(cd "$dist" && zip -qr QZR.zip QZR)
# Info-ZIP writes the names in UTF-8 without the UTF-8 flag (bit 11); Windows would then read the
# help file's name in the OEM code page. Set the flag in every local and central header.
python3 - "$dist/QZR.zip" <<'PY'
import struct, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    infos, central = z.infolist(), z.start_dir
with open(sys.argv[1], "r+b") as f:
    def flag(at):
        f.seek(at); bits, = struct.unpack("<H", f.read(2)); f.seek(at)
        f.write(struct.pack("<H", bits | 0x800))
    for info in infos:
        flag(info.header_offset + 6)
        f.seek(central + 28); n, m, k = struct.unpack("<HHH", f.read(6))
        flag(central + 8)
        central += 46 + n + m + k
PY
echo "dist: $dist/QZR/ and $dist/QZR.zip"
# The program and its hook libraries against the size goal (512 KB).
goal=524288
total=0
sizes=()
for name in QZR.exe KH.DLL MH.DLL; do
  [ -f "$dist/QZR/$name" ] || continue
  bytes=$(stat -c %s "$dist/QZR/$name")
  total=$((total + bytes))
  sizes+=("$name $bytes")
done
verdict=met
[ "$total" -le "$goal" ] || verdict="not met"
joined="$(printf '%s + ' "${sizes[@]}")"
echo "dist: size ${joined% + } = $total bytes (goal $goal, ratio $(awk -v t=$total -v g=$goal 'BEGIN{printf "%.2f", t/g}')): $verdict"
