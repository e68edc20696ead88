#!/usr/bin/env python3
"""The game list outside the C++ code follows the game table (app/GameTable.h): one screen script a game,
docs/screens/<game>.drive, that opens that game's index, and the README's gallery with every game in table
order (the shell's own screens, such as the result dialog, may follow).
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
wanted = [n.lower() for n in names]
for index, game in enumerate(wanted):
    path = os.path.join(screens, game + ".drive")
    if not os.path.exists(path):
        problems.append(f"{names[index]} has no docs/screens/{game}.drive")
    elif not re.search(rf"^open {index}\s*$", open(path).read(), re.M):
        problems.append(f"docs/screens/{game}.drive does not 'open {index}'")

readme = open(os.path.join(root, "README.md")).read()
gallery = re.findall(r'<img src="docs/screens/(\w+)\.png"', readme)
if gallery[: len(wanted)] != wanted:
    problems.append(f"README gallery {gallery} does not start with the table's games {wanted}")

for p in problems:
    print(p)
sys.exit(1 if problems else 0)
