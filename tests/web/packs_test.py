"""Each game's packs hold every file the game opens: the desktop program runs each game through the
scripted driver from an asset folder that holds only what the page has when the game opens (the core
pack and the packs of the game's line in host/web/packs.txt, with the packs they need), shows its how-to
card, starts it and opens its pause dialog; a file it cannot read there is a file the page would not
have fetched. The folder holds one density (1x): the packs of every density hold the same files.

usage: packs_test.py --app build/tengames --source .
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "host", "web"))
import stage  # noqa: E402

# What the program says when a file is missing (FileUtils, the texture cache and the sound backend).
MISSING = ("cannot read", "cannot decode", "cannot play", "missing")


def closure(table, name, out=None):
    """The pack and the packs it needs, needs first (the page's order)."""
    out = [] if out is None else out
    needs = {n: deps for n, deps, _ in table}
    if name in out:
        return out
    for need in needs[name]:
        closure(table, need, out)
    out.append(name)
    return out


def link(src, dst):
    try:
        os.link(src, dst)
    except OSError:  # another file system
        shutil.copy2(src, dst)


def folder_for(app, my, content, packs, work):
    """A folder with a hard link of the program and an asset folder of the packs' files only (the
    program finds its assets beside itself)."""
    os.makedirs(work)
    exe = os.path.join(work, "tengames")
    link(app, exe)
    root = os.path.dirname(os.path.abspath(my))
    for pack in packs:
        for base in content[pack]:
            src = os.path.join(root, base)
            dst = os.path.join(work, base)
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            link(src, dst)
    return exe


class Driver:
    """The program's scripted driver, a line at a time."""

    def __init__(self, exe, work):
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        self.log = tempfile.TemporaryFile(mode="w+")
        self.proc = subprocess.Popen([exe, "--drive", "--seed", "3"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=self.log, text=True, env=env, cwd=work)

    def ask(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        answer = self.proc.stdout.readline()
        if not answer:
            raise AssertionError("the driver ended at %r" % line)
        answer = json.loads(answer)
        if not answer.get("ok"):
            raise AssertionError("the driver refused %r: %s" % (line, answer))
        return answer

    def tap_named(self, name):
        x, y, w, h = self.ask("find " + name)["nodes"][0]["box"]
        self.ask("tap %g %g" % (x + w / 2, y + h / 2))

    def close(self):
        try:
            self.ask("quit")
        finally:
            self.proc.stdin.close()
            self.proc.wait(timeout=60)
            self.log.seek(0)
            text = self.log.read()
            self.log.close()
        return text


def run_game(exe, index, work):
    """What game `index` showed (its first screen, its how-to card, its pause dialog: node names) and the
    program's log. The puzzle opens on its own setup screen first; its start button leads on."""
    driver = Driver(exe, work)
    shown = {}
    try:
        driver.ask("launch")
        driver.ask("set howto_%d false" % index)
        driver.ask("open %d" % index)
        driver.ask("wait 1")
        scene = driver.ask("tree")["scene"]
        shown["layer"] = scene["children"][0].get("class", "")
        if "start" in names_in(scene, set()) and "howto_start" not in names_in(scene, set()):
            driver.tap_named("start")
            driver.ask("wait 1")
        shown["card"] = names_in(driver.ask("tree")["scene"], set())
        driver.ask("key 6")  # the card's back starts the game
        driver.ask("wait 1")
        driver.ask("key 6")  # and the game's opens its pause dialog
        driver.ask("wait 1")
        shown["paused"] = names_in(driver.ask("tree")["scene"], set())
    finally:
        log = driver.close()
    return shown, log


def names_in(node, out):
    out.add(node.get("name", ""))
    for child in node.get("children", []):
        names_in(child, out)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--app", required=True)
    ap.add_argument("--source", required=True)
    args = ap.parse_args()
    app = os.path.abspath(args.app)
    my = os.path.join(os.path.dirname(app), "my")
    table = stage.read_table(os.path.join(args.source, "host", "web", "packs.txt"))
    content = stage.assign(table, stage.asset_files(my))
    # The games are the table's lines named with a capital, in the game select's order.
    games = [name for name, _, _ in table if name[0].isupper()]
    if len(games) != 10:
        raise AssertionError("packs.txt names %d games, not the ten of the game select: %s" % (len(games), games))

    # Beside the program, so that its folders are hard links, not copies.
    with tempfile.TemporaryDirectory(prefix="tg-packs-", dir=os.path.dirname(app)) as tmp:
        def check(item):
            index, game = item
            packs = ["core"] + [p for p in closure(table, game) if p != "core"]
            exe = folder_for(app, my, content, packs, os.path.join(tmp, game))
            problems = []
            try:
                shown, log = run_game(exe, index, os.path.join(tmp, game))
            except (AssertionError, OSError, ValueError, subprocess.TimeoutExpired) as why:
                return game, ["the driver failed: %s" % why]
            if game.lower() not in shown["layer"].lower():
                problems.append("game %d opened %s, not %s" % (index, shown["layer"], game))
            if "howto_start" not in shown["card"]:
                problems.append("its how-to card did not show")
            if "resume" not in shown["paused"]:
                problems.append("its pause dialog did not open")
            missing = [line for line in log.splitlines() if any(m in line for m in MISSING)]
            if missing:
                problems.append("files its packs (%s) lack:\n    %s" % (" ".join(packs), "\n    ".join(missing[:8])))
            return game, problems

        with ThreadPoolExecutor(2) as pool:
            results = list(pool.map(check, enumerate(games)))
    failed = False
    for game, problems in results:
        if problems:
            failed = True
            print("FAIL: %s: %s" % (game, "; ".join(problems)))
        else:
            print("ok: %s opens, shows its how-to card and pauses with its packs alone" % game)
    if failed:
        return 1
    print("packs test: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
