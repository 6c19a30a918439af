#!/usr/bin/env python3
"""quorvel-cli list, as a whole process, beside a floor program that prints the same bytes.

usage: cli_bench.py BUILD_FOLDER [REPETITIONS]

The track files lie in a folder on /dev/shm. Every repetition runs each program on each case once,
in a new random order; the table gives median wall-clock times, the spread of each (the middle
half of the runs, as a share of the median) and the ratio of the medians. Before timing, both
programs' output is compared: the floor must print what quorvel-cli prints.
"""
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

COUNTS = (100, 1000, 10000)
GOALS = {("1000 files", False): 1.5, ("1000 files", True): 1.5,
         ("3438 names", False): 1.5, ("3438 names", True): 1.5}


def file_system(path):
    best, kind = "", "unknown"
    with open("/proc/self/mounts") as mounts:
        for line in mounts:
            _, point, fs, *_ = line.split()
            prefix = point.rstrip("/") + "/"
            if (path + "/").startswith(prefix) and len(prefix) > len(best):
                best, kind = prefix, fs
    return kind


def run(argv):
    """Wall-clock seconds of one whole process, its output thrown away."""
    with open(os.devnull, "wb") as null:
        start = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, null.fileno(), 1)])
        _, status = os.waitpid(pid, 0)
        elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{argv[0]} failed on {len(argv) - 2} files")
    return elapsed


def spread(times):
    q1, _, q3 = statistics.quantiles(times, n=4)
    return (q3 - q1) / statistics.median(times)


def main(build, repetitions):
    cli = os.path.join(build, "cli", "quorvel-cli")
    floor = os.path.join(build, "bench", "quorvel_cli_floor")
    make = os.path.join(build, "bench", "quorvel_track_set")
    folder = tempfile.mkdtemp(prefix="quorvel-cli-bench-", dir="/dev/shm")
    try:
        cases = {}
        for count in COUNTS:
            sub = os.path.join(folder, str(count))
            subprocess.run([make, sub, str(count)], check=True)
            cases[f"{count} files"] = sorted(os.path.join(sub, n) for n in os.listdir(sub))
        longest = subprocess.run([make, os.path.join(folder, "long"), "longest"], check=True,
                                 capture_output=True, text=True).stdout.strip()
        cases["3438 names"] = [longest]

        programs = {"cli": [cli, "list"], "floor": [floor]}
        runs = []
        for name, files in cases.items():
            for json in (False, True):
                flag = ["--json"] if json else []
                argvs = {p: base + flag + files for p, base in programs.items()}
                outputs = {p: subprocess.run(a, check=True, capture_output=True).stdout
                           for p, a in argvs.items()}
                if outputs["cli"] != outputs["floor"]:
                    sys.exit(f"the floor prints other bytes than quorvel-cli for {name}")
                runs += [((name, json), p, a) for p, a in argvs.items()]

        times = {(case, p): [] for case, p, _ in runs}
        for _ in range(repetitions):
            random.shuffle(runs)
            for case, program, argv in runs:
                times[(case, program)].append(run(argv))

        print(f"quorvel-cli list beside its floor, {repetitions} runs each, files on "
              f"{file_system(folder)}")
        print(f"{'case':22} {'cli ms':>9} {'±':>4} {'floor ms':>9} {'±':>4} {'ratio':>6} "
              f"{'goal':>5} {'cli us/file':>11}")
        for (name, json) in [(name, json) for name in cases for json in (False, True)]:
            c, f = times[((name, json), "cli")], times[((name, json), "floor")]
            ratio = statistics.median(c) / statistics.median(f)
            goal = GOALS.get((name, json))
            files = len(cases[name])
            mark = "" if goal is None or ratio <= goal else "  over"
            print(f"{name + (' --json' if json else ''):22} {statistics.median(c) * 1e3:>9.2f} "
                  f"{spread(c):>4.0%} {statistics.median(f) * 1e3:>9.2f} {spread(f):>4.0%} "
                  f"{ratio:>6.2f} {goal or '':>5} {statistics.median(c) / files * 1e6:>11.1f}"
                  f"{mark}")
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 15)
