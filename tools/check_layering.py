#!/usr/bin/env python3
"""Checks that no #include of the project's code points upward.

Each unit (a folder below src/) may include itself and the units it is declared to use, and
through them whatever those may use. A unit is the longest folder of the table that holds a
file. Prints every offending include and exits with 1 if there is one.

    tools/check_layering.py [SOURCE_ROOT]
"""

import re
import sys
from pathlib import Path

# Unit -> the units it uses directly, from the bottom of the stack to its top.
USES = {
    "subtitles": [],
    "files": ["subtitles"],
    "engine/core": [],
    "engine/records": ["engine/core"],
    "engine/tokenizer": ["engine/records"],
    "engine/audio": ["engine/records"],
    "engine/hub": ["engine/records"],
    "engine/models": ["engine/tokenizer", "engine/hub"],
    "engine/conversion": ["engine/tokenizer", "engine/hub"],
    "engine/encoding": ["engine/models"],
    "engine/decoding": ["engine/tokenizer", "engine/audio", "engine/encoding"],
    "engine": ["engine/decoding", "engine/conversion"],
    "localization": [],
    "updates": ["localization", "engine/core"],
    "app": ["subtitles", "files", "engine"],
    "app/state": ["app", "localization", "updates"],
    "ui": ["app/state"],
    "vendra": ["ui"],
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def unit_of(path):
    """The unit of a path relative to src/, or None outside every unit."""
    parts = Path(path).parts[:-1]
    for length in range(len(parts), 0, -1):
        candidate = "/".join(parts[:length])
        if candidate in USES:
            return candidate
    return None


def reachable(unit):
    seen, stack = {unit}, [unit]
    while stack:
        for used in USES[stack.pop()]:
            if used not in seen:
                seen.add(used)
                stack.append(used)
    return seen


def main():
    source_root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parents[1] / "src")
    allowed = {unit: reachable(unit) for unit in USES}
    faults = []
    files = sorted(p for p in source_root.rglob("*") if p.suffix in (".h", ".cpp"))
    for file in files:
        relative = file.relative_to(source_root)
        unit = unit_of(relative)
        if unit is None:
            faults.append(f"{relative}: lies in no unit of the layering table")
            continue
        for target in INCLUDE.findall(file.read_text(encoding="utf-8")):
            target_unit = unit_of(target)
            if target_unit is None:
                if (source_root / target).exists():
                    faults.append(f"{relative}: includes {target}, which lies in no unit")
                continue  # a header of the same folder or of another library
            if target_unit not in allowed[unit]:
                faults.append(f"{relative}: {unit} includes {target} of {target_unit}, "
                              f"which it may not use")
    for fault in faults:
        print(fault)
    print(f"{len(files)} files checked, {len(faults)} upward or stray includes",
          file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
