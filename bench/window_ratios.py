#!/usr/bin/env python3
"""The window benchmarks' medians as ratios to their floors, from Google Benchmark's JSON.

Open/window is the real main window, offscreen; Open/do_nothing the same command through a window
that does nothing; Open/floor one read and one backward pass over the same bytes, then one fill of
a shown list widget. Open/dialog_window opens through the real file dialog, answered at once on
the file it selects; Open/dialog_floor shows one kept file dialog the same way, then does what
Open/floor does. Save/floor makes the least calls of a save that survives a kill or a power loss:
the record past the end (header and zeros, the copy of the tail, a flush), the same tail in place
and a flush, the cut and a flush; Save/in_place_only is one pwrite of the tail and one fsync, the
least a save that a kill may tear does, so the two show what the record costs. Save/calls_only
makes the system calls of Save and nothing else, so it shows what Save's checks cost before any
work.
"""
import json
import sys

# (benchmark, yardstick, goal at the most names or None)
ROWS = [("Open/window", "Open/floor", 1.3), ("Open/window", "Open/do_nothing", None),
        ("Open/dialog_window", "Open/dialog_floor", 1.2),
        ("Save/window", "Save/do_nothing", 1.3), ("Save/do_nothing", "Save/floor", None),
        ("Save/calls_only", "Save/floor", None), ("Save/do_nothing", "Save/calls_only", None),
        ("Save/floor", "Save/in_place_only", None)]
SAVE_GOALS = {"tmpfs": 1.5, "disk": 1.1}


def aggregates(report):
    found = {}
    for run in report["benchmarks"]:
        kind = run.get("aggregate_name")
        if kind in ("median", "cv"):
            found.setdefault(run["run_name"], {})[kind] = run
    return found


def main(path):
    with open(path) as source:
        report = json.load(source)
    runs = aggregates(report)
    cases = sorted({tuple(name.split("/")[2:]) for name in runs},
                   key=lambda case: (case[1], int(case[0])))
    most = max(int(names) for names, _ in cases)
    print(f"{'benchmark':30} {'time':>10} {'±':>4} {'beside':>16} {'time':>10} {'±':>4} "
          f"{'ratio':>6} {'goal':>5}")
    for names, place in cases:
        label = runs.get(f"Save/floor/{names}/{place}", {}).get("median", {}).get("label", "")
        for bench, yardstick, goal in ROWS:
            a, b = runs.get(f"{bench}/{names}/{place}"), runs.get(f"{yardstick}/{names}/{place}")
            if not a or not b:
                continue
            if bench == "Save/do_nothing" and yardstick == "Save/floor":
                goal = SAVE_GOALS[place]
            elif int(names) != most:
                goal = None
            ta, tb = a["median"]["real_time"], b["median"]["real_time"]
            ratio = ta / tb
            mark = "" if goal is None or ratio <= goal else "  over"
            print(f"{bench + '/' + names + '/' + place:30} {ta:>8.1f}us {a['cv']['real_time']:>4.0%}"
                  f" {yardstick:>16} {tb:>8.1f}us {b['cv']['real_time']:>4.0%} {ratio:>6.2f} "
                  f"{goal or '':>5}{mark}")
        if label:
            print(f"{'':30} ({place} is {label})")


if __name__ == "__main__":
    main(sys.argv[1])
