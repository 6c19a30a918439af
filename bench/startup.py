#!/usr/bin/env python3
"""Start to first paint: the editor beside a minimal Qt program with the same widgets and picture.

Each runs as a whole process under QT_QPA_PLATFORM=offscreen. Instructions are counted by
callgrind, which a busy machine does not disturb; peak resident memory is the median of a few
plain runs. The editor is measured as shipped, binding every symbol at start (-z now), and built
the same but binding lazily; the minimal program binds lazily.
"""
import os
import re
import statistics
import subprocess
import sys
import tempfile

RUNS = 5


def environment(runtime_dir):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=runtime_dir)
    env.pop("DISPLAY", None)
    return env


def instructions(program, env, scratch):
    out = os.path.join(scratch, "callgrind.out")
    subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", program],
                   env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(out) as profile:
        return int(re.search(r"^summary: (\d+)", profile.read(), re.M).group(1))


def peak_rss_kib(program, env):
    child = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    if status != 0:
        sys.exit(f"{program} failed")
    return usage.ru_maxrss


def main(folder):
    with tempfile.TemporaryDirectory() as scratch:
        env = environment(scratch)
        figures = {}
        for name in ("first_paint_minimal", "first_paint_editor", "first_paint_editor_lazy"):
            program = os.path.join(folder, name)
            figures[name] = (instructions(program, env, scratch),
                             statistics.median(peak_rss_kib(program, env) for _ in range(RUNS)))
    minimal_ir, minimal_rss = figures["first_paint_minimal"]
    editor_ir, editor_rss = figures["first_paint_editor"]
    lazy_ir, _ = figures["first_paint_editor_lazy"]
    print(f"{'to first paint':28} {'editor':>14} {'minimal':>14} {'ratio':>6} {'goal':>5}")
    for name, editor, minimal, goal in (
            ("instructions", editor_ir, minimal_ir, 1.08),
            ("instructions, lazy binding", lazy_ir, minimal_ir, 1.08),
            ("peak RSS (KiB)", editor_rss, minimal_rss, 1.05)):
        mark = "" if editor / minimal <= goal else "  over"
        print(f"{name:28} {editor:>14,.0f} {minimal:>14,.0f} {editor / minimal:>6.2f} "
              f"{goal:>5.2f}{mark}")


if __name__ == "__main__":
    main(sys.argv[1])
