#!/usr/bin/env python3
"""Checks the magazine's text resources against what the text viewer can show.

Usage: check_texts.py REPO_ROOT

The viewer cuts every row at a fixed number of raw characters (pipe codes
count), takes "|" plus two characters as a colour code, and splits lines at
CR, LF or CR LF. A text that breaks one of these rules shows garbled, so each
rule is checked here; every problem is printed and the exit code is 1.
"""
import os
import re
import sys

KIB = 1024
SIZE_SLACK = 0.15  # the guide lengths are a guide, not a contract

# name: (raw row width, line end, guide size in KiB: low, high)
TEXTS = {
    "abouttxt": (79, "\n", 1.5, 2.5),
    "editorial": (79, "\n", 3, 4),
    "news": (78, "\n", 4, 5),
    "article1": (78, "\n", 6, 9),
    "article2": (78, "\n", 3, 5),
    "article3": (78, "\n", 2, 3),
    "article4": (78, "\n", 5, 7),
    "article5": (78, "\n", 3, 5),
    "article6": (78, "\n", 3, 5),
    "article7": (78, "\n", 10, 17),
    "article8": (78, "\n", 2, 4),
    "tutor1": (78, "\n", 3, 4.5),
    "tutor2": (78, "\n", 3, 4),
    "tutor3": (78, "\r\n", 12, 18),
}

PIPE = re.compile(rb"\|(?:0\d|1\d|2[0-3])")


def split_lines(data, eol):
    """Lines without their ends, or a problem text when the ends are wrong."""
    if eol == "\r\n":
        if re.search(rb"\r(?!\n)|(?<!\r)\n", data):
            return None, "line ends must all be CR LF"
        body = data.split(b"\r\n")
    else:
        if b"\r" in data:
            return None, "line ends must be LF only (found CR)"
        body = data.split(b"\n")
    if body and body[-1] == b"":
        body.pop()
    else:
        return None, "the last line has no line end"
    return body, None


def check_line(line):
    """Problems of one line apart from its width."""
    problems = []
    for b in line:
        if b < 32 or b == 127:
            problems.append("control byte %d (tabs and escapes are not shown)" % b)
            break
    rest = PIPE.sub(b"", line)
    if b"|" in rest:
        problems.append('"|" not followed by a colour code 00-23')
    return problems


def check_text(path, width, eol, low_kib, high_kib):
    problems = []
    with open(path, "rb") as f:
        data = f.read()
    low = int(low_kib * KIB * (1 - SIZE_SLACK))
    high = int(high_kib * KIB * (1 + SIZE_SLACK))
    if not low <= len(data) <= high:
        problems.append("size %d bytes, outside %d..%d" % (len(data), low, high))
    lines, problem = split_lines(data, eol)
    if problem:
        problems.append(problem)
        return problems
    for number, line in enumerate(lines, 1):
        if len(line) > width:
            problems.append("line %d: %d raw characters, more than %d"
                            % (number, len(line), width))
        problems += ["line %d: %s" % (number, p) for p in check_line(line)]
    return problems


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[2])
        return 2
    folder = os.path.join(argv[1], "resources", "texts")
    failed = False
    for name, (width, eol, low, high) in TEXTS.items():
        path = os.path.join(folder, name + ".txt")
        if not os.path.isfile(path):
            problems = ["missing"]
        else:
            problems = check_text(path, width, eol, low, high)
        for p in problems:
            print("%s.txt: %s" % (name, p))
        failed = failed or bool(problems)
    print("texts: %s" % ("problems found" if failed else "all %d fine" % len(TEXTS)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
