#!/usr/bin/env python3
"""What the record past the end costs a save, and its check at Open, on tmpfs and on the build
folder's file system.

usage: save_bench.py BUILD_FOLDER [REPETITIONS]

Save: quorvel-cli set lengthening the first of 2,000 names (a 30 KB tail), as a whole process,
beside two floors that write the same tail: in place and flushed (what a save without a record
needs at least), and with the record's steps around it (what a save that survives a kill or a
power loss needs at least). The file is put back between runs, untimed. Open: quorvel-cli list on
a file whose length is a whole number of pages, which it reads for a record, beside the same
file one byte longer, which it need not. Median wall-clock times over interleaved runs.
"""
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
from cli_bench import file_system  # noqa: E402

PAGE = 4096


def timed(argv):
    with open(os.devnull, "wb") as null:
        start = time.perf_counter()
        subprocess.run(argv, stdout=null, stderr=null, check=True)
        return time.perf_counter() - start


def make(build, path, body):
    subprocess.run([os.path.join(build, "tools", "quorvel-make-track"), path, "2000", str(body),
                    "7"], check=True)
    with open(path, "rb") as f:
        return f.read()


def measure(build, folder, repetitions):
    cli = os.path.join(build, "cli", "quorvel-cli")
    floor = os.path.join(build, "bench", "quorvel_save_floor")
    track = os.path.join(folder, "BIG.DAT")
    original = make(build, track, 4096)
    listed = json.loads(subprocess.run([cli, "list", "--json", track], capture_output=True,
                                       check=True).stdout)
    name = "zzz\\" + listed["names"][0]
    subprocess.run([cli, "set", track, "0", name], check=True, capture_output=True)
    with open(track, "rb") as f:
        saved = f.read()
    offset = listed["firstNamePos"] - 2
    tail = os.path.join(folder, "tail")
    with open(tail, "wb") as f:
        f.write(saved[offset:])

    aligned = os.path.join(folder, "ALIGNED.DAT")
    unaligned = os.path.join(folder, "UNALIGNED.DAT")
    length = len(make(build, aligned, 4096))
    make(build, aligned, 4096 + (-length) % PAGE)
    make(build, unaligned, 4096 + (-length) % PAGE + 1)

    cases = {
        "set, with the record": [cli, "set", track, "0", name],
        "floor: in place only": [floor, track, str(offset), tail],
        "floor: with the record": [floor, "--record", track, str(offset), tail],
        "list, length on a page": [cli, "list", aligned],
        "list, length off a page": [cli, "list", unaligned],
    }
    times = {label: [] for label in cases}
    for _ in range(repetitions):
        for label in random.sample(list(cases), len(cases)):
            with open(track, "wb") as f:
                f.write(original)
            times[label].append(timed(cases[label]))
    return {label: statistics.median(t) * 1e6 for label, t in times.items()}


def main(build, repetitions):
    places = [("/dev/shm", None), (os.path.abspath(build), None)]
    for place, _ in places:
        folder = tempfile.mkdtemp(prefix="quorvel-save-bench-", dir=place)
        try:
            medians = measure(build, folder, repetitions)
        finally:
            shutil.rmtree(folder)
        print(f"Save and the record check, {file_system(folder)} ({place}), median µs of "
              f"{repetitions} runs")
        for label, micros in medians.items():
            print(f"  {label:<26} {micros:9.0f}")
        record = medians["floor: with the record"] - medians["floor: in place only"]
        print(f"  the record's steps cost {record:.0f} µs; set is "
              f"{medians['set, with the record'] / medians['floor: with the record']:.2f} times "
              f"its floor; the check at open {medians['list, length on a page'] - medians['list, length off a page']:+.0f} µs")


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 15)
