#!/usr/bin/env python3
"""The game list outside the C++ code follows the game table (app/GameTable.h): one screen script a game,
docs/screens/<game>.drive, that opens that game's index, and the README's gallery in table order.
Prints what differs; exits 1 when anything does."""
import os
import re
import sys

root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
table = open(os.path.join(root, "app", "GameTable.h")).read()
body = table[table.index("kGameTable[] = {"):]
body = body[: body.index("#ifdef")]  # the rows of every build, not the eleventh-game test's
names = re.findall(r'^\s*\{kGame\w+,\s*"(\w+)"', body, re.M)
problems = []
if not names:
    problems.append("no rows found in app/GameTable.h")

screens = os.path.join(root, "docs", "screens")
scripts = sorted(f[: -len(".drive")] for f in os.listdir(screens) if f.endswith(".drive"))
wanted = [n.lower() for n in names]
for extra in sorted(set(scripts) - set(wanted)):
    problems.append(f"docs/screens/{extra}.drive opens no game of the table")
for index, game in enumerate(wanted):
    path = os.path.join(screens, game + ".drive")
    if not os.path.exists(path):
        problems.append(f"{names[index]} has no docs/screens/{game}.drive")
    elif not re.search(rf"^open {index}\s*$", open(path).read(), re.M):
        problems.append(f"docs/screens/{game}.drive does not 'open {index}'")

readme = open(os.path.join(root, "README.md")).read()
gallery = re.findall(r'<img src="docs/screens/(\w+)\.png"', readme)
if gallery != wanted:
    problems.append(f"README gallery {gallery} is not the table's order {wanted}")

for p in problems:
    print(p)
sys.exit(1 if problems else 0)
