#!/usr/bin/env python3
"""The include graph keeps its layers.

- The tree: engine <- app <- ui <- games <- root <- host (a folder includes only folders to its left, and
  itself); no game includes another game, except the folders two games share (games/candy for Match and
  Line, games/shooter for Bubble and Zumu).
- engine/: its folders are layers, bottom first (ENGINE_ORDER); a file includes only its own folder and
  the ones below. The node (engine/core/Node.*) knows its body, actions and listeners only through the
  interfaces beside it, whatever the order of the folders.
- ui/: no two screens include each other, directly or round about (a file and its header are one unit).
Prints what is wrong; exits 1 when anything is."""
import collections
import os
import re
import sys

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))

TREE_ORDER = ["engine", "app", "ui", "games", "root", "host"]
SHARED_GAME_FOLDERS = {"candy", "shooter"}
ENGINE_ORDER = ["core", "actions", "events", "nodes", "render", "physics", "transitions", "widgets", "audio",
                "platform"]
# The node knows what it carries and runs through the small interfaces beside it in core (NodeBody.h,
# NodeAction.h, NodeListener.h), never through the headers of the folders that implement them.
NODE_FILES = ["engine/core/Node.h", "engine/core/Node.cpp"]
NODE_NEVER_INCLUDES = ["engine/physics/", "engine/actions/", "engine/events/"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def sources(folder):
    for base, _, files in os.walk(os.path.join(root, folder)):
        for f in sorted(files):
            if f.endswith((".h", ".cpp")):
                path = os.path.relpath(os.path.join(base, f), root)
                yield path, INCLUDE.findall(open(os.path.join(root, path), errors="replace").read())


problems = []

for folder in TREE_ORDER:
    for path, includes in sources(folder):
        for inc in includes:
            top = inc.split("/")[0]
            if top in TREE_ORDER and TREE_ORDER.index(top) > TREE_ORDER.index(folder):
                problems.append(f"{path} includes {inc}: {folder}/ is below {top}/")
            if folder == "games" and top == "games":
                mine, theirs = path.split("/")[1], inc.split("/")[1]
                if mine != theirs and theirs not in SHARED_GAME_FOLDERS and "/" in inc[len("games/"):] \
                        and os.path.isdir(os.path.join(root, "games", mine)):
                    problems.append(f"{path} includes {inc}: one game includes another")

for path, includes in sources("engine"):
    mine = path.split("/")[1]
    for inc in includes:
        parts = inc.split("/")
        if parts[0] != "engine" or len(parts) < 3 or parts[1] not in ENGINE_ORDER or mine not in ENGINE_ORDER:
            continue
        if ENGINE_ORDER.index(parts[1]) > ENGINE_ORDER.index(mine):
            problems.append(f"{path} includes {inc}: engine/{mine} is below engine/{parts[1]}")
        if path in NODE_FILES and any(inc.startswith(p) for p in NODE_NEVER_INCLUDES):
            problems.append(f"{path} includes {inc}: the node knows it only through its interface in core")
for folder in os.listdir(os.path.join(root, "engine")):
    if os.path.isdir(os.path.join(root, "engine", folder)) and folder not in ENGINE_ORDER:
        problems.append(f"engine/{folder} has no place in ENGINE_ORDER")

# ui/: a unit is a file name without its extension.
graph = collections.defaultdict(set)
for path, includes in sources("ui"):
    unit = os.path.splitext(path)[0]
    for inc in includes:
        if inc.startswith("ui/") and os.path.splitext(inc)[0] != unit:
            graph[unit].add(os.path.splitext(inc)[0])
state = {}


def visit(unit, trail):
    state[unit] = "open"
    for nxt in sorted(graph[unit]):
        if state.get(nxt) == "open":
            cycle = trail[trail.index(nxt):] + [nxt] if nxt in trail else [unit, nxt]
            problems.append("ui/ include cycle: " + " -> ".join(cycle))
        elif nxt not in state:
            visit(nxt, trail + [nxt])
    state[unit] = "done"


for unit in sorted(graph):
    if unit not in state:
        visit(unit, [unit])

for p in problems:
    print(p)
sys.exit(1 if problems else 0)
