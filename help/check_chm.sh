#!/usr/bin/env bash
# Checks a compiled help file: check_chm.sh <file.chm> <page.htm>...
# It must be an ITSF archive whose directory holds every page, whose language is 0x804
# (Chinese, code page 936), and whose pages and contents are GBK text that a viewer decodes
# correctly: each page declares gb2312, is not UTF-8, and is listed in the contents under the
# title it carries.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 <file.chm> <page.htm>..." >&2; exit 2; }
chm="$1"
shift
[ -f "$chm" ] || { echo "FAIL: no help file $chm" >&2; exit 1; }
[ "$(head -c 4 "$chm")" = "ITSF" ] || { echo "FAIL: $chm is not an ITSF (CHM) file" >&2; exit 1; }

chmls="${CHMLS:-chmls}"
command -v "$chmls" >/dev/null || { echo "FAIL: chmls (fp-utils) is needed to read $chm" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The pages lie in the compressed section; chmls (fp-utils, beside chmcmd) unpacks them.
for name in qzr_help.hhc "$@"; do
  "$chmls" extract "$chm" "/$name" "$work/$name" >/dev/null 2>&1 || true
done

python3 - "$chm" "$work" "$@" <<'PY'
import re, struct, sys

chm, work, pages = sys.argv[1], sys.argv[2], sys.argv[3:]
data = open(chm, "rb").read()
failures = []

def encint(buf, at):
    value = 0
    while True:
        byte = buf[at]
        at += 1
        value = (value << 7) | (byte & 0x7F)
        if byte < 0x80:
            return value, at

# The directory: an ITSP header, then chunks; the PMGL chunks list every file.
version, = struct.unpack_from("<I", data, 4)
dir_offset, dir_length = struct.unpack_from("<QQ", data, 0x48)
# Version 3 headers give the start of the content section; before it, it follows the directory.
content_offset = struct.unpack_from("<Q", data, 0x58)[0] if version >= 3 else dir_offset + dir_length
if data[dir_offset:dir_offset + 4] != b"ITSP":
    sys.exit("FAIL: no ITSP directory header")
header_len, = struct.unpack_from("<I", data, dir_offset + 8)
chunk_size, = struct.unpack_from("<I", data, dir_offset + 0x10)
chunk_count, = struct.unpack_from("<I", data, dir_offset + 0x2C)
entries = {}
for n in range(chunk_count):
    chunk = data[dir_offset + header_len + n * chunk_size:][:chunk_size]
    if chunk[:4] != b"PMGL":
        continue
    free, = struct.unpack_from("<I", chunk, 4)
    at = 0x14
    while at < chunk_size - free:
        length, at = encint(chunk, at)
        name = chunk[at:at + length].decode("utf-8")
        at += length
        section, at = encint(chunk, at)
        offset, at = encint(chunk, at)
        size, at = encint(chunk, at)
        entries[name] = (section, offset, size)

for name in ["/#SYSTEM", "/qzr_help.hhc", "/qzr_help.hhk"] + ["/" + p for p in pages]:
    if name not in entries:
        failures.append(f"{name} is not in the archive")

# #SYSTEM is stored uncompressed; its code 4 record starts with the language identifier.
if "/#SYSTEM" in entries:
    section, offset, size = entries["/#SYSTEM"]
    system = data[content_offset + offset:][:size]
    at, lcid = 4, None
    while at + 4 <= len(system):
        code, length = struct.unpack_from("<HH", system, at)
        if code == 4:
            lcid, = struct.unpack_from("<I", system, at + 4)
        at += 4 + length
    if lcid != 0x804:
        failures.append(f"language is {lcid!r}, not 0x804 (Chinese, code page 936)")

def gbk_text(name):
    try:
        raw = open(f"{work}/{name}", "rb").read()
    except OSError:
        failures.append(f"{name} cannot be extracted")
        return None
    try:
        raw.decode("utf-8")
        failures.append(f"{name} is UTF-8, not code page 936")
        return None
    except UnicodeDecodeError:
        pass
    try:
        return raw.decode("cp936")
    except UnicodeDecodeError as e:
        failures.append(f"{name} is not valid code page 936 text: {e}")
        return None

toc = gbk_text("qzr_help.hhc") or ""
toc_items = dict((local, name) for name, local in re.findall(
    r'<param name="Name" value="([^"]*)">\s*<param name="Local" value="([^"]*)">', toc))
for page in pages:
    text = gbk_text(page)
    if text is None:
        continue
    if "charset=gb2312" not in text:
        failures.append(f"{page} does not declare charset=gb2312")
    title = re.search(r"<title>(.*?)</title>", text, re.S)
    if not title or not re.search(r"[\u4e00-\u9fff]", title.group(1)):
        failures.append(f"{page} has no Chinese title")
    elif toc_items.get(page) != title.group(1):
        failures.append(f"{page} is not in the contents as {title.group(1)}")

if failures:
    print("\n".join("FAIL: " + f for f in failures), file=sys.stderr)
    sys.exit(1)
print(f"help file OK: {len(entries)} entries, {len(pages)} pages in the contents, language 0x804")
PY
