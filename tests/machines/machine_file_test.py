#!/usr/bin/env python3
"""A changed catalog file, played by both programs without a compiler.

    machine_file_test.py MORVANE MORVANE_SIM CATALOG_DIR

The variant doubles the top pay of Tavik's first symbol (a run of five
shells: 45 -> 90 line credits). By hand: five shells on a line take a shell
on each of reels 1..3 (1 face of 9, no wild in the plain draw) and on reels
4 and 5 (1 of 7), so the exact line RTP of the plain draw grows by
45 x (1/9)^3 x (1/7)^2 = 5/3969. The simulator must report that; the game,
on the same seed, must draw the same grid and pay 45 x line multiplier more
for every line of five shells on it. A bad file is refused by both with one
line naming the file, the key and the reason.
"""
import json
import os
import subprocess
import sys
import tempfile
from fractions import Fraction

morvane, sim, catalog = sys.argv[1:4]
SEED = 2  # its first spin (the scripted expanding wild) shows a line of five shells
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED:", what)


tavik = json.load(open(os.path.join(catalog, "tavik.json")))
work = tempfile.mkdtemp()
variant = dict(tavik, payTable=dict(tavik["payTable"]))
top = tavik["symbols"][0]
variant["payTable"][top] = dict(tavik["payTable"][top], **{"5": 2 * tavik["payTable"][top]["5"]})
variant_file = os.path.join(work, "tavik.json")
json.dump(variant, open(variant_file, "w"))
bad = dict(tavik, paylines=[[2, 2, 4, 2, 2]] + tavik["paylines"][1:])
bad_file = os.path.join(work, "bad", "tavik.json")
os.makedirs(os.path.dirname(bad_file))
json.dump(bad, open(bad_file, "w"))

# ---- the simulator
def exact_plain(extra):
    out = subprocess.run([sim, "--machine", "tavik", "--spins", "65536", "--threads", "1", "--fresh-players", "0",
                          "--json"] + extra, check=True, capture_output=True, text=True).stdout
    return Fraction(json.loads(out)["drawLineRtp"]["plain"]["exact"])

shipped, changed = exact_plain([]), exact_plain(["--machine-file", variant_file])
TOP_PAY = tavik["payTable"][top]["5"]  # the 45 the variant adds
check(changed - shipped == Fraction(TOP_PAY) * Fraction(1, 9) ** 3 * Fraction(1, 7) ** 2,
      f"simulator: the line RTP grew by {changed - shipped}, not 5/3969")
r = subprocess.run([sim, "--machine-file", bad_file, "--spins", "1000"], capture_output=True, text=True)
check(r.returncode == 2 and r.stderr == "morvane-sim: tavik.json: paylines[0][2]: off the grid: rows are 1 to 3\n",
      f"simulator: a bad file gave exit {r.returncode} and {r.stderr!r}")

# ---- the game
script = os.path.join(work, "spin.script")
open(script, "w").write("tap SceneBoardTavik\nadvance 500\ndump profile\ntap Spin\nadvance 10300\ndump machine\n")


def first_spin(extra):
    profile = tempfile.mkdtemp()
    out = subprocess.run([morvane, "--headless", "--profile-dir", profile, "--seed", str(SEED), "--script", script] + extra,
                         check=True, capture_output=True, text=True).stdout
    lines = [json.loads(l) for l in out.splitlines() if l.startswith("{")]
    machine = [l["machine"] for l in lines if "machine" in l][-1]
    profile = [l["profile"] for l in lines if "profile" in l][-1]
    return machine, profile["lineMultiplier"]


def lines_of_five(grid, symbol, wild):
    count = 0
    for rows in tavik["paylines"]:
        cells = [grid[reel][row] for reel, row in enumerate(rows)]
        count += cells[0] == symbol and all(c in (symbol, wild) for c in cells)
    return count


before, multiplier = first_spin([])
after, _ = first_spin(["--machine-file", variant_file])
check(before["endingFrameIndex"] == after["endingFrameIndex"], "game: the variant drew another grid")
fives = lines_of_five(after["endingFrameIndex"], 1, tavik["symbols"].index(tavik["wild"]["symbol"]) + 1)
check(fives > 0, "game: the seed's first spin has no line of five shells to show the change")
check(after["lastWin"] - before["lastWin"] == fives * TOP_PAY * multiplier,
      f"game: the win grew by {after['lastWin'] - before['lastWin']}, not {fives} x {TOP_PAY} x {multiplier}")
r = subprocess.run([morvane, "--headless", "--machine-file", bad_file, "--script", script], capture_output=True, text=True)
check(r.returncode == 2 and r.stderr == "morvane: tavik.json: paylines[0][2]: off the grid: rows are 1 to 3\n",
      f"game: a bad file gave exit {r.returncode} and {r.stderr!r}")

sys.exit(1 if failures else 0)
