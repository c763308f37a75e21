#!/usr/bin/env python3
"""Fails when a library's stage folder includes a header of a higher stage.

Each library below lists its stage folders from the top (the stage that
calls) to the bottom (the stage that is called). A file may include
headers of its own stage and of any stage below it, never above: that is
what keeps the dependencies of a library running one way. Files at a
library's root (its exports) stand above every stage. Includes are read
as the sources write them, relative to the library's folder
("holes/templates.h").

A library folder that is missing is skipped; a stage folder that exists on
disk but is not listed fails the check, so a new folder is placed in the
order when it is made.

    scripts/check_layers.py          # prints each library's order and any include running back up
"""

import os
import re
import sys

# Top first. A stage may include itself and anything after it.
LAYERS = {
    "lattix": ["entry", "second_chance", "decode", "front", "reading", "codewords", "numeric"],
    "stripelon": ["api", "locate", "lines", "decoders", "diag", "scan"],
    "sievra": ["reading", "document", "holes", "trace", "core", "glyphs"],
    "tonalis": ["pipeline"],
    "mrz": ["entry", "find", "read", "parse"],
}

# Folders of a library that are not stages of it.
NOT_STAGES = {"include"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".h", ".hpp", ".inc")


def stage_of(library_dir, path):
    """The stage folder a file lies in, or None for the library's root."""
    relative = os.path.relpath(path, library_dir)
    parts = relative.split(os.sep)
    return parts[0] if len(parts) > 1 else None


def check_library(root, name, order):
    library_dir = os.path.join(root, name)
    if not os.path.isdir(library_dir):
        return [], f"{name}: not present, skipped"
    problems = []
    on_disk = sorted(d for d in os.listdir(library_dir)
                     if os.path.isdir(os.path.join(library_dir, d)) and d not in NOT_STAGES)
    for folder in on_disk:
        if folder not in order:
            problems.append(f"{name}/{folder}: a stage folder missing from the order in {sys.argv[0]}")
    rank = {stage: i for i, stage in enumerate(order)}
    for dirpath, _, files in os.walk(library_dir):
        for file_name in sorted(files):
            if not file_name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(dirpath, file_name)
            own = stage_of(library_dir, path)
            if own in NOT_STAGES:
                continue
            with open(path, encoding="utf-8", errors="replace") as source:
                for line_number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = match.group(1).split("/")[0]
                    if target not in rank or own is None or target == own:
                        continue
                    if own in rank and rank[target] < rank[own]:
                        shown = os.path.relpath(path, root)
                        problems.append(f"{shown}:{line_number}: {own}/ includes {match.group(1)} of the higher stage {target}/")
    return problems, f"{name}: {' -> '.join(order)}"


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    all_problems = []
    for name, order in LAYERS.items():
        problems, summary = check_library(root, name, order)
        print(summary)
        all_problems += problems
    for problem in all_problems:
        print(problem, file=sys.stderr)
    print(f"includes running back up: {len(all_problems)}")
    return 1 if all_problems else 0


if __name__ == "__main__":
    sys.exit(main())
