#!/usr/bin/env python3
"""quorvel-cli list, as a whole process, beside floor programs that print the same bytes.

usage: cli_bench.py BUILD_FOLDER [REPETITIONS]

The floor makes four system calls per file (open, fstat, pread, close) and prints from the bytes it
read. It is built twice from one C source: as C, linked to the C library alone, and as C++, linked
to the shared C++ runtime; the gap between the two is what loading that runtime costs any program
linked to it (quorvel-cli carries the parts it calls instead). The track files lie in a folder on
/dev/shm (tmpfs) and in one in the build folder (its own file system). Every repetition runs each
program on each case once, in a new random order. The tables give the median CPU time (user and system) of each whole process,
the spread of quorvel-cli's (the middle half of the runs, as a share of the median), the ratios of
the medians, and the median peak memory of three more runs, by GNU time. Before timing, the output
of the three is compared.
"""
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile

COUNTS = (100, 1000, 10000)
PROGRAMS = ("cli", "c", "c++")
# (case, --json, yardstick): goal
GOALS = {("1000 files", False, "c"): 1.3, ("10000 files", False, "c"): 1.3,
         ("3438 names", False, "c++"): 1.2, ("3438 names", True, "c++"): 1.2}
MEMORY_GOALS = {"10000 files": 2.0}
MEMORY_RUNS = 3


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
    """CPU seconds of one whole process, its output thrown away."""
    with open(os.devnull, "wb") as null:
        pid = os.posix_spawn(argv[0], argv, os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, null.fileno(), 1)])
        _, status, usage = os.wait4(pid, 0)
    if status != 0:
        sys.exit(f"{argv[0]} failed on {len(argv) - 2} files")
    return usage.ru_utime + usage.ru_stime


def peak_memory(argv):
    """Peak memory of one whole process in KiB, by GNU time. A process's peak counts that of the
    process it was forked from, up to its exec: GNU time is small, this Python process is not."""
    with tempfile.NamedTemporaryFile("r") as report:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + argv, check=True,
                       stdout=subprocess.DEVNULL)
        return int(report.read().split()[-1])


def spread(times):
    q1, _, q3 = statistics.quantiles(times, n=4)
    return (q3 - q1) / statistics.median(times)


def make_cases(make, folder):
    cases = {}
    for count in COUNTS:
        sub = os.path.join(folder, str(count))
        subprocess.run([make, sub, str(count)], check=True)
        cases[f"{count} files"] = sorted(os.path.join(sub, n) for n in os.listdir(sub))
    longest = subprocess.run([make, os.path.join(folder, "long"), "longest"], check=True,
                             capture_output=True, text=True).stdout.strip()
    cases["3438 names"] = [longest]
    return cases


def measure(build, folder, repetitions):
    programs = {"cli": [os.path.join(build, "cli", "quorvel-cli"), "list"],
                "c": [os.path.join(build, "bench", "quorvel_cli_floor")],
                "c++": [os.path.join(build, "bench", "quorvel_cli_floor_cxx")]}
    cases = make_cases(os.path.join(build, "bench", "quorvel_track_set"), folder)
    runs = []
    for name, files in cases.items():
        for json in (False, True):
            flag = ["--json"] if json else []
            argvs = {p: base + flag + files for p, base in programs.items()}
            outputs = {p: subprocess.run(a, check=True, capture_output=True).stdout
                       for p, a in argvs.items()}
            if len(set(outputs.values())) != 1:
                sys.exit(f"a floor prints other bytes than quorvel-cli for {name}")
            runs += [((name, json), p, a) for p, a in argvs.items()]
    cpu = {(case, p): [] for case, p, _ in runs}
    for _ in range(repetitions):
        random.shuffle(runs)
        for case, program, argv in runs:
            cpu[(case, program)].append(run(argv))
    memory = {(case, p): statistics.median(peak_memory(argv) for _ in range(MEMORY_RUNS))
              for case, p, argv in runs}

    print(f"quorvel-cli list beside its floors, {repetitions} runs each, files on "
          f"{file_system(os.path.abspath(folder))}: CPU time in ms, peak memory in MiB")
    print(f"{'case':20} {'cli':>7} {'±':>4} {'C':>7} {'C++':>7} {'/C':>5} {'/C++':>5} {'goal':>9}"
          f" {'us/file':>8} {'MiB cli':>8} {'C':>5} {'C++':>5} {'/C':>5}")
    for (name, json) in [(name, json) for name in cases for json in (False, True)]:
        times = {p: cpu[((name, json), p)] for p in PROGRAMS}
        medians = {p: statistics.median(t) for p, t in times.items()}
        kib = {p: memory[((name, json), p)] for p in PROGRAMS}
        goals, over = [], False
        for yardstick in ("c", "c++"):
            goal = GOALS.get((name, json, yardstick))
            if goal is not None:
                goals.append(f"{goal}{'C' if yardstick == 'c' else 'C++'}")
                over |= medians["cli"] / medians[yardstick] > goal
        memory_goal = MEMORY_GOALS.get(name)
        if memory_goal is not None and not json:
            goals.append(f"{memory_goal}mem")
            over |= kib["cli"] / kib["c"] > memory_goal
        print(f"{name + (' --json' if json else ''):20} {medians['cli'] * 1e3:>7.2f} "
              f"{spread(times['cli']):>4.0%} {medians['c'] * 1e3:>7.2f} {medians['c++'] * 1e3:>7.2f} "
              f"{medians['cli'] / medians['c']:>5.2f} {medians['cli'] / medians['c++']:>5.2f} "
              f"{' '.join(goals):>9} {medians['cli'] / len(cases[name]) * 1e6:>8.1f} "
              f"{kib['cli'] / 1024:>8.1f} {kib['c'] / 1024:>5.1f} {kib['c++'] / 1024:>5.1f} "
              f"{kib['cli'] / kib['c']:>5.2f}"
              f"{'  over' if over else ''}")


def main(build, repetitions):
    for parent in ("/dev/shm", build):
        folder = tempfile.mkdtemp(prefix="quorvel-cli-bench-", dir=parent)
        try:
            measure(build, folder, repetitions)
        finally:
            shutil.rmtree(folder)
        print()


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 15)
