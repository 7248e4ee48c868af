#!/usr/bin/env python3
"""Checks the tree against the map (docs/architecture.md) so that the map cannot drift: every
folder of src/ has its row in the table of layers and every row's folder is there, every file a
row names is there, and each source file of a row's folder includes only its own folder and
those the row's "may include" column lists; a system header that column names (<windows.h>)
only where it names it. Prints each fault; exit status 1 on any.
    tools/check-includes.py [ROOT]"""
import os
import re
import sys

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
map_path = os.path.join(root, "docs", "architecture.md")
faults = []


def cells(line):
    # A table row's cells; "\|" inside a cell is no border.
    parts = re.split(r"(?<!\\)\|", line.strip())
    return [p.strip() for p in parts[1:-1]]


# The rows of the layers' table, in order: each folder with its "may include" cell, and what it owns.
rows = []
owns = {}
with open(map_path, encoding="utf-8") as f:
    for line in f:
        if not line.startswith("| `"):
            continue
        row = cells(line)
        if len(row) != 3 or not re.fullmatch(r"`[a-z0-9_/]+/`", row[0]):
            continue
        rows.append((row[0].strip("`").rstrip("/"), row[2]))
        owns[rows[-1][0]] = row[1]
if not rows:
    sys.exit(f"{map_path}: no table of folders with a 'may include' column")
folders = [folder for folder, _ in rows]


def allowed_of(index):
    """The folders a row may include, and its system headers, each with the one file that may
    include it or None for the whole folder."""
    folder, cell = rows[index]
    folders_allowed, headers = set(), {}
    if cell.startswith("everything below"):
        folders_allowed = set(folders[index + 1:])
    for m in re.finditer(r"`(<[^`>]+>)`(?: in `([^`]+)`)?", cell):
        # System header names ignore case, as Windows' file names do.
        headers[m.group(1).lower()] = m.group(2)
    for name in re.findall(r"`([a-z0-9_/]+)`", cell):
        # A folder of src/ by its name below src/, any other by its whole path.
        name = name.rstrip("/")
        target = "src/" + name if "src/" + name in folders else name
        if target not in folders:
            faults.append(f"{map_path}: the row of {folder}/ may include `{name}`, which has no row")
        folders_allowed.add(target)
    return folders_allowed, headers


allowed = {}
headers_allowed = {}
for i, folder in enumerate(folders):
    allowed[folder], headers_allowed[folder] = allowed_of(i)
# The system headers the map names are kept to the rows that name them.
restricted = {h for hs in headers_allowed.values() for h in hs}


def folder_of(path):
    """The deepest folder with a row that holds path (relative to the root), or None."""
    best = None
    for folder in folders:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


# Where the build finds a quoted include: beside the file, then in src/ and res/.
search = ["src", "res"]


def resolve(source, name):
    here = os.path.dirname(source)
    for base in [here] + search:
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


# Every folder of src/ is on the map.
for dirpath, _, _ in os.walk(os.path.join(root, "src")):
    rel = os.path.relpath(dirpath, root)
    if rel != "src" and rel not in folders:
        faults.append(f"{rel}/: a folder of src/ without its row on the map")
for folder in folders:
    if not os.path.isdir(os.path.join(root, folder)):
        faults.append(f"{folder}/: on the map but not in the tree")

# Every file the map names in a row is there: in the row's folder, or below src/ by its path.
for folder, cell in owns.items():
    for name in re.findall(r"`([A-Za-z0-9_/]+\.(?:h|cpp|rc|ico|ini|manifest|def))`", cell):
        path = os.path.join("src", name) if "/" in name else os.path.join(folder, name)
        if not os.path.isfile(os.path.join(root, path)):
            faults.append(f"{map_path}: the row of {folder}/ names {name}, which is not there ({path})")

include = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
for folder in folders:
    for dirpath, _, filenames in os.walk(os.path.join(root, folder)):
        for filename in sorted(filenames):
            if not filename.endswith((".h", ".cpp", ".rc")):
                continue
            source = os.path.relpath(os.path.join(dirpath, filename), root)
            own = folder_of(source)
            if own != folder:
                continue  # a deeper row's file
            with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = include.match(line)
                    if not m:
                        continue
                    kind, name = m.groups()
                    spelled = f"<{name}>" if kind == "<" else f'"{name}"'
                    where = f"{source}:{number}: {spelled}"
                    if kind == "<":
                        if spelled.lower() in restricted:
                            holder = headers_allowed[own].get(spelled.lower(), False)
                            if holder is False or (holder is not None and os.path.basename(source) != holder):
                                faults.append(f"{where}: the map allows {spelled} elsewhere only")
                        continue
                    target = resolve(source, name)
                    if target is None:
                        continue  # generated or the toolchain's own
                    target_folder = folder_of(target)
                    if target_folder is None:
                        faults.append(f"{where}: {target} lies in no folder of the map")
                    elif target_folder != own and target_folder not in allowed[own]:
                        faults.append(f"{where}: {own}/ may not include {target_folder}/")

for fault in faults:
    print(fault)
print(f"{len(faults)} faults of {len(folders)} folders against {os.path.relpath(map_path, root)}")
sys.exit(1 if faults else 0)
