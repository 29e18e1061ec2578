#!/usr/bin/env python3
"""A machine under a new name, from its catalog file alone, in both programs.

    new_machine_test.py MORVANE MORVANE_SIM CATALOG_DIR

The variant is Tavik without its features: no expanding wild, no pick game,
the wild and the bonus plain symbols, the scene names and the N key left to
follow from its name, and its own first-run N. It reuses Tavik's art (its
theme and tile). The simulator prints its sheet, with Tavik's plain line
RTP (same reels, same pays, no wild in the plain draw) and nothing from the
features it lacks. The game shows its tile, opens its board and its pay
table, and counts its spins and N under keys of its own; a later run without
the file leaves those entries as they were.
"""
import json
import os
import subprocess
import sys
import tempfile

morvane, sim, catalog = sys.argv[1:4]
NAME, SCENE, INFO, N_KEY = "tavikplain", "SceneBoardTavikplain", "SceneInfoTavikplain", "tavikplainBigWinFrequency"
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED:", what)


tavik = json.load(open(os.path.join(catalog, "tavik.json")))
plain = {k: v for k, v in tavik.items() if k not in ("scene", "infoScene", "features", "pickGame", "bonus", "wild")}
plain.update(name=NAME, title="Tavik Plain")
plain["scriptedSpins"] = [s for s in tavik["scriptedSpins"] if s["outcome"]["symbol"] == tavik["scatter"]["symbol"]]
FIRST_N = tavik["bigWin"]["firstFrequency"] + 1  # its own, so the key's value shows whose it is
plain["bigWin"] = {k: v for k, v in tavik["bigWin"].items() if k != "frequencyKey"}
plain["bigWin"].update(firstFrequency=FIRST_N, outcome=tavik["firstBoostGift"])
work = tempfile.mkdtemp()
plain_file = os.path.join(work, NAME + ".json")
json.dump(plain, open(plain_file, "w"))

# ---- the simulator
def sheet(extra):
    out = subprocess.run([sim, "--spins", "65536", "--threads", "1", "--fresh-players", "0", "--json"] + extra,
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out)

ours, shipped = sheet(["--machine-file", plain_file]), sheet(["--machine", "tavik"])
check(ours["machine"] == NAME and ours["paylines"] == len(tavik["paylines"]), f"simulator: the sheet is of {ours['machine']}")
check(ours["drawLineRtp"]["plain"]["exact"] == shipped["drawLineRtp"]["plain"]["exact"],
      f"simulator: plain line RTP {ours['drawLineRtp']['plain']['exact']}, Tavik's is {shipped['drawLineRtp']['plain']['exact']}")
absent = {r["feature"]: r["exact"] for r in ours["rtp"]}
check(absent["bonus game"] == 0 and absent["expanding wild / super spin"] == 0, f"simulator: features it lacks pay {absent}")
text = subprocess.run([sim, "--machine-file", plain_file, "--spins", "10000", "--threads", "1", "--fresh-players", "0"],
                      check=True, capture_output=True, text=True).stdout
check(text.startswith("PAR sheet: Tavik Plain (35 lines)"), f"simulator: the text sheet begins {text[:40]!r}")

# ---- the game
script = os.path.join(work, "play.script")
open(script, "w").write(f"tap {SCENE}\nadvance 1500\ndump scenes\ntap Spin\nadvance 10300\ndump machine\n"
                        f"tap PayTable\nadvance 1000\ndump scenes\ndump texts\ntap next\nadvance 300\ndump texts\n"
                        f"tap Back\nadvance 500\ndump file\n")
profile = tempfile.mkdtemp()


def play(extra, script):
    r = subprocess.run([morvane, "--headless", "--profile-dir", profile, "--seed", "2", "--script", script] + extra,
                       capture_output=True, text=True)
    check(r.returncode == 0, f"game: exit {r.returncode}, {r.stderr!r}")
    return [json.loads(l) for l in r.stdout.splitlines() if l.startswith("{")]


lines = play(["--machine-file", plain_file], script)
scenes = [l["scenes"] for l in lines if "scenes" in l]
check(scenes and scenes[0]["current"] == SCENE, f"game: the tile opened {scenes[:1]}")
check(len(scenes) > 1 and scenes[1]["overlays"] == [INFO], f"game: PayTable opened {scenes[1:2]}")
pages = [[t["text"] for t in l["texts"]] for l in lines if "texts" in l]
check(len(pages) == 2 and "Tavik Plain - PAYS" in pages[0], "game: the pay table does not show the machine's title")
features = pages[-1] if pages else []
check("FREE SPINS" in features and not {"EXPANDING WILD", "BONUS GAME", "SUPER SPIN"} & set(features),
      f"game: the features page shows {sorted(set(t for t in features if t.isupper()))}")
errors = [l["error"] for l in lines if "error" in l]
check(not errors, f"game: {errors}")
machine = [l["machine"] for l in lines if "machine" in l]
check(machine and machine[0]["phase"] == "Ready", f"game: the board is not Ready after its spin: {machine[:1]}")
saved = [l["file"] for l in lines if "file" in l][-1]
check(saved["totalSpinTimes"].get(SCENE) == 1, f"game: spins counted {saved['totalSpinTimes']}")
check(saved["totalSpinTimes"].get("SceneBoardTavik") == 0, "game: the spin was counted on Tavik too")
n = saved.get(N_KEY)
check(n in (FIRST_N, FIRST_N + tavik["bigWin"]["increase"]), f"game: {N_KEY} is {n}")
check(saved["tavikBigWinFrequency"] == tavik["bigWin"]["firstFrequency"], "game: Tavik's N moved")

# A run without the file knows no such machine: its entries stay as they were.
after = os.path.join(work, "after.script")
open(after, "w").write("advance 500\ndump file\n")
kept = [l["file"] for l in play([], after) if "file" in l][-1]
check(kept.get(N_KEY) == n and kept["totalSpinTimes"].get(SCENE) == 1,
      f"game without the file: {N_KEY} {kept.get(N_KEY)}, spins {kept['totalSpinTimes'].get(SCENE)}")

sys.exit(1 if failures else 0)
