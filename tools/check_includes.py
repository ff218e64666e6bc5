#!/usr/bin/env python3
"""Finds circles of includes among the units of one source folder.

Usage: check_includes.py REPO_ROOT FOLDER

A unit is a file pair X.h / X.cpp of FOLDER (either may be missing); its
tests (X_test.cpp) stand above every unit and are left out. Unit X depends
on unit Y when X.h or X.cpp includes FOLDER/Y.h. Every dependency has to
point down or sideways: when a unit can reach itself again, each circle is
printed and the exit code is 1.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def units(folder_path):
    """Unit name -> the files of that unit."""
    found = {}
    for name in sorted(os.listdir(folder_path)):
        stem, ext = os.path.splitext(name)
        if ext not in (".h", ".cpp") or stem.endswith("_test"):
            continue
        found.setdefault(stem, []).append(os.path.join(folder_path, name))
    return found


def dependencies(root, folder):
    """Unit name -> the set of units it includes, itself left out."""
    folder_path = os.path.join(root, folder)
    found = units(folder_path)
    graph = {}
    for unit, files in found.items():
        wanted = set()
        for path in files:
            with open(path, encoding="utf-8", errors="replace") as f:
                for target in INCLUDE.findall(f.read()):
                    # "folder/Y.h" from the root, or "Y.h" beside the file.
                    if target.startswith(folder + "/"):
                        target = target[len(folder) + 1:]
                    elif "/" in target:
                        continue
                    stem, ext = os.path.splitext(target)
                    if ext == ".h" and stem in found and stem != unit:
                        wanted.add(stem)
        graph[unit] = wanted
    return graph


def groups_in_circles(graph):
    """The groups of two or more units that all reach one another (Tarjan's
    strongly connected components), each sorted."""
    index = {}
    low = {}
    stack = []
    on_stack = set()
    groups = []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return sorted(groups)


def circle_through(graph, group):
    """A shortest way from the group's first unit back to itself."""
    start = group[0]
    members = set(group)
    came_from = {start: None}
    frontier = [start]
    while frontier:
        following = []
        for v in frontier:
            for w in sorted(graph[v] & members):
                if w == start:
                    path = [v]
                    while came_from[path[-1]] is not None:
                        path.append(came_from[path[-1]])
                    return list(reversed(path)) + [start]
                if w not in came_from:
                    came_from[w] = v
                    following.append(w)
        frontier = following
    return group


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root, folder = argv[1], argv[2].strip("/")
    if not os.path.isdir(os.path.join(root, folder)):
        print(f"no folder {folder} under {root}", file=sys.stderr)
        return 2
    graph = dependencies(root, folder)
    found = groups_in_circles(graph)
    for group in found:
        print(f"{folder}/: a circle of includes: " + " -> ".join(circle_through(graph, group)))
        if len(group) > 2:
            print("  among the units " + ", ".join(group))
    if found:
        print(f"{len(found)} circle(s); every include has to point down or sideways "
              "to a unit that does not include it back")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
