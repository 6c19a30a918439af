#!/usr/bin/env python3
"""Fails when a program's --help and its manual page name different commands or options.

usage: manual_matches_help.py PROGRAM MANUAL   (the built program, the roff source of its page)

Commands are the words that open an indented line of --help ("  list [--json] FILE...") and the
items of the manual's COMMANDS section; options are every -x and --word in either text.
"""
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])--?[a-z][a-z-]*")
HELP_COMMAND = re.compile(r"^  ([a-z]+)(?: |$)", re.M)


def from_help(program):
    text = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    return set(HELP_COMMAND.findall(text)), set(OPTION.findall(text))


def from_manual(path):
    with open(path, encoding="utf-8") as manual:
        lines = manual.read().replace("\\-", "-").splitlines()
    commands, section = set(), None
    for previous, line in zip([""] + lines, lines):
        if line.startswith(".SH "):
            section = line[4:].strip('"')
        elif section == "COMMANDS" and previous == ".TP":
            # The item's first word, after the font macro that sets it (".BR list ...").
            commands.add(re.sub(r"^\.[A-Z]+ ", "", line).split()[0].strip('"'))
    return commands, set(OPTION.findall("\n".join(lines)))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.splitlines()[2])
    program, manual = sys.argv[1:]
    problems = []
    for kind, in_help, in_manual in zip(("commands", "options"), from_help(program),
                                        from_manual(manual)):
        if in_help - in_manual:
            problems.append(f"{kind} in --help, not in {manual}: {sorted(in_help - in_manual)}")
        if in_manual - in_help:
            problems.append(f"{kind} in {manual}, not in --help: {sorted(in_manual - in_help)}")
    print("\n".join(problems) or f"{manual} names the commands and options of {program} --help")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
