#!/usr/bin/env python3
"""Checks that includes point down the folder order of README.md.

The order is the first fenced block of the README's "## Architecture"
section: one folder per line, bottom first (text after the folder name is a
comment). A source file belongs to the longest listed folder its path starts
with. It may include headers of its own folder and of folders listed before
it, never of a folder listed after it. A source file outside every listed
folder is an error too, so the list keeps up with the tree.

Usage: check-layers.py [ROOT]   (default: the repository holding this script)
Prints one "file:line: ..." per offence and exits 1 when there is any.
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")
SKIPPED_DIRS = {".git", ".ci", "scripts"}
INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]')


def read_order(readme):
    """The folders of the Architecture section, bottom first."""
    with open(readme, encoding="utf-8") as f:
        lines = f.read().splitlines()
    try:
        start = next(i for i, l in enumerate(lines) if l.strip() == "## Architecture")
    except StopIteration:
        raise SystemExit(f"{readme}: no '## Architecture' section")
    order, inside = [], False
    for line in lines[start + 1:]:
        if line.startswith("## "):
            break
        if line.strip().startswith("```"):
            if inside:
                return order
            inside = True
            continue
        if inside and line.strip():
            order.append(line.split()[0].strip("/"))
    raise SystemExit(f"{readme}: the Architecture section has no fenced folder list")


def folder_of(path, order):
    """The longest listed folder that path (relative, '/'-separated) is in."""
    best = None
    for folder in order:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def source_files(root):
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        top = rel_dir.split(os.sep)[0]
        if rel_dir == ".":
            # Build trees and hidden folders are not sources.
            dirnames[:] = [d for d in dirnames
                           if d not in SKIPPED_DIRS and not d.startswith((".", "build"))]
        elif top in SKIPPED_DIRS:
            continue
        for name in filenames:
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(rel_dir, name).replace(os.sep, "/").removeprefix("./")


def check(root):
    order = read_order(os.path.join(root, "README.md"))
    rank = {folder: i for i, folder in enumerate(order)}
    offences = []
    for path in sorted(source_files(root)):
        own = folder_of(path, order)
        if own is None:
            offences.append(f"{path}:1: folder not listed in README.md's Architecture section")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = folder_of(match.group(1), order)
                if target is not None and rank[target] > rank[own]:
                    offences.append(f'{path}:{number}: {own}/ includes "{match.group(1)}" '
                                    f"from {target}/, which sits above it")
    return offences


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(
        os.path.dirname(os.path.abspath(__file__)))
    offences = check(root)
    for offence in offences:
        print(offence)
    if offences:
        print(f"layer check: {len(offences)} include(s) against the folder order", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
