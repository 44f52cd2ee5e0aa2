#!/usr/bin/env python3
"""Writes the translation units scripts/lint.sh hands to clang-tidy.

clang-tidy matches its checks over the whole syntax tree of a unit,
system headers included, so a test file that includes GoogleTest and the
toolkit costs seconds however small it is. Files compiled with the same
flags are therefore analysed a few at a time, as one unit that includes
them; the diagnostics still name the files and lines. Every file of the
build's compile database under src, tests and bench is covered, and every
fuzz target too, with the benchmark's flags: their own build adds only
clang's sanitizers, which change nothing for the analysis.

    tidy-units.py <compile database> <output folder>

Prints one line per unit: the unit's path, a tab, and its files
separated by spaces, so that a unit that does not compile (two files
defining the same name) can be analysed file by file instead.
"""
import glob
import json
import os
import sys

MAX_FILES = 8


def main():
    database, out_dir = sys.argv[1], sys.argv[2]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    with open(database) as f:
        entries = json.load(f)

    groups = {}  # (directory, command with the file left out) -> entries
    for entry in entries:
        rel = os.path.relpath(entry["file"], root)
        if not rel.startswith(("src/", "tests/", "bench/")):
            continue
        command = entry.get("command") or " ".join(entry["arguments"])
        key = (entry["directory"], command.replace(entry["file"], "@FILE@"))
        key = (key[0], " ".join(w for w in key[1].split() if not w.endswith(".o")))
        groups.setdefault(key, []).append(entry)

    # Each fuzz target is a unit of its own: they all define the fuzzer's
    # entry point, so no two compile as one.
    bench = [k for k, v in groups.items()
             if any(e["file"].endswith("bench/halvenor_bench.cpp") for e in v)]
    if bench:
        for fuzz in sorted(glob.glob(os.path.join(root, "fuzz", "*.cpp"))):
            groups[(fuzz, bench[0][1])] = [{"directory": bench[0][0], "file": fuzz}]

    os.makedirs(out_dir, exist_ok=True)
    units = []
    for number, ((_, command), members) in enumerate(sorted(groups.items())):
        directory = members[0]["directory"]
        files = sorted(e["file"] for e in members)
        chunks = -(-len(files) // MAX_FILES)
        size = -(-len(files) // chunks)
        for part in range(chunks):
            chosen = files[part * size:(part + 1) * size]
            path = os.path.join(out_dir, f"unit{number}_{part}.cpp")
            text = "".join(f'#include "{f}"  // NOLINT(bugprone-suspicious-include)\n'
                           for f in chosen)
            # Left alone when unchanged, so that nothing is rebuilt for it.
            if not os.path.exists(path) or open(path).read() != text:
                with open(path, "w") as f:
                    f.write(text)
            units.append({"directory": directory, "file": path,
                          "command": command.replace("@FILE@", path)})
            print(path + "\t" + " ".join(chosen))
    with open(os.path.join(out_dir, "compile_commands.json"), "w") as f:
        json.dump(units, f, indent=1)


if __name__ == "__main__":
    main()
