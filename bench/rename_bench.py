#!/usr/bin/env python3
"""quorvel-cli rename over 1,000 files, as a whole process, beside what it must at least do: list
every file, and save the ones that change.

usage: rename_bench.py BUILD_FOLDER [REPETITIONS]

The files lie on /dev/shm, made by quorvel_track_set; in every tenth, name 0 is first set to a
shared jam with quorvel-cli set. The floor is one `quorvel-cli list` of all the files plus, for
each file that changes, what a `set` of that one file costs beyond a `list` of it: the save. Every
repetition runs each case once, in a new random order; medians, and the middle half of the runs
as a share of the median.
"""
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile

from cli_bench import file_system, run, spread

COUNT = 1000
SHARED = "shared\\sharedjm.jam"
RENAMED = "shared\\renamedj.jam"  # as long, so each save writes a tail of the same length
ABSENT = "nowhere\\absentjm.jam"


def main(build, repetitions):
    cli = os.path.join(build, "cli", "quorvel-cli")
    make = os.path.join(build, "bench", "quorvel_track_set")
    folder = tempfile.mkdtemp(prefix="quorvel-rename-bench-", dir="/dev/shm")
    try:
        subprocess.run([make, folder, str(COUNT)], check=True)
        files = sorted(os.path.join(folder, n) for n in os.listdir(folder))
        changing = files[::10]
        for path in changing:
            subprocess.run([cli, "set", path, "0", SHARED], check=True, capture_output=True)
        pristine = {path: open(path, "rb").read() for path in files}

        def restore():
            for path in changing:
                with open(path, "wb") as out:
                    out.write(pristine[path])

        cases = {
            "list": [cli, "list"] + files,
            "rename, nothing to change": [cli, "rename", ABSENT, RENAMED] + files,
            "rename, 100 files change": [cli, "rename", SHARED, RENAMED] + files,
        }
        times = {name: [] for name in cases}
        saves = []
        for _ in range(repetitions):
            order = list(cases.items())
            random.shuffle(order)
            for name, argv in order:
                restore()
                times[name].append(run(argv))
            restore()
            # The save alone, file by file: a set of one file beyond a list of it.
            save = 0.0
            for path in changing:
                listed = run([cli, "list", path])
                save += run([cli, "set", path, "0", RENAMED]) - listed
            saves.append(save)
        restore()

        floor = statistics.median(times["list"]) + statistics.median(saves)
        print(f"quorvel-cli rename over {COUNT} files, {repetitions} runs each, files on "
              f"{file_system(folder)}")
        print(f"{'case':28} {'ms':>8} {'±':>4} {'beside':>26} {'ms':>8} {'ratio':>6}")
        for name in cases:
            median = statistics.median(times[name])
            if name == "rename, 100 files change":
                beside, base = "list + 100 saves", floor
            else:
                beside, base = "list", statistics.median(times["list"])
            print(f"{name:28} {median * 1e3:>8.2f} {spread(times[name]):>4.0%} {beside:>26} "
                  f"{base * 1e3:>8.2f} {median / base:>6.2f}")
        print(f"(100 saves alone: {statistics.median(saves) * 1e3:.2f} ms)")
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 15)
