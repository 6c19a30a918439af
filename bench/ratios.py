#!/usr/bin/env python3
"""Prints the median time of each editor benchmark over its floor's, from Google Benchmark JSON.

Pairs are named alike: OpenTrackScan/X beside FloorOfScan/X, SaveTrackWrite/X beside FloorOfSave/X.
"""
import json
import sys

PAIRS = {"OpenTrackScan": ("FloorOfScan", 3.0), "SaveTrackWrite": ("FloorOfSave", 1.5)}


def medians(report):
    found = {}
    for run in report["benchmarks"]:
        if run.get("aggregate_name") == "median":
            found[run["run_name"]] = run["real_time"]
    return found


def main(path):
    with open(path) as source:
        times = medians(json.load(source))
    print(f"{'benchmark':34} {'editor':>10} {'floor':>10} {'ratio':>6} {'goal':>5}")
    for name, editor in sorted(times.items()):
        kind, _, case = name.partition("/")
        if kind not in PAIRS:
            continue
        floor_kind, goal = PAIRS[kind]
        floor = times[f"{floor_kind}/{case}"]
        ratio = editor / floor
        mark = "" if ratio <= goal else "  over"
        print(f"{name:34} {editor:>8.1f}us {floor:>8.1f}us {ratio:>6.2f} {goal:>5.1f}{mark}")


if __name__ == "__main__":
    main(sys.argv[1])
