#!/usr/bin/env python3
"""Splits the page's files into packs the page downloads one by one.

    web/make_packs.py ASSETS SETTINGS SYSTEM_FONT OUT_DIR MANIFEST

The lobby pack holds what the lobby, its alerts and options need and the
fonts: the page waits for it alone before the first frame. Music is the
largest part of a scene's sounds and nothing waits on it: each pack's music
is a pack of its own (NAME-music) that downloads right after it, and the
game starts a loop whose file comes late once it is there.
The pop-ups pack (the shop's and the full-page advert's pictures) comes
first after it. The board pack holds the pictures and sounds every machine's
board shares, and each machine has a pack of its own folder; a machine opens
once the board pack and its own are there. Each pack is one file named after
its content (packs/NAME.HASH.pack), so a new build downloads only the packs
that changed. MANIFEST (JSON) lists every pack: its file, size, the scenes
it opens (and the name the loading screen shows for them), the packs it
needs and where each file lies inside it.
"""
import hashlib
import json
import os
import sys

MACHINES = {"tavik": "Tavik", "rumel": "Rumel", "skorra": "Skorra", "olvex": "Olvex"}
# Pictures and sounds only a board (or its bonus games) shows or plays.
BOARD_ONLY = {
    "graphics": ["backgroundFrame", "betMinus", "betMinusClick", "betPlus", "betPlusClick", "bonusGame",
                 "boost", "boostClick", "boost2", "boost2Click", "boost3", "boost3Click", "boost4", "boost4Click",
                 "boost5", "boost5Click", "boostBackground", "boostBuy", "boostBuyClick", "boostCircle2",
                 "boostCircle3", "boostCircle4", "boostCircle5", "border", "flyingStar", "freeCoins",
                 "freeCoinsClick", "freeSpins", "freeSpinsWon", "lastWin", "megaWin", "payTable", "payTableClick",
                 "spin", "spinAuto", "spinClick", "spinFree", "totalBet", "videoAd", "videoAdClick"],
    "sound": ["freespinSound", "megaWinSound", "openSound", "openSoundMiniGame", "spinBackgroundSound",
              "wildSound", "wildSpriteSound", "winLineSound", "betClick", "coinRollSound", "levelUpSound",
              "pickRevealSound", "reelStop1", "reelStop2", "reelStop3", "reelStop4", "reelStop5"],
}
# The shop's and the full-page advert's pictures: pop-ups, which open once
# their pack is here (it downloads first after the lobby shows).
POPUPS = {
    "graphics": ["buyCoins", "buyGems", "advertisementBuy"],
    "advertising": ["velloraFullPage", "quillonFullPage"],
}
POPUP_SCENES = ["SceneBuyCoins", "SceneBuyGems", "SceneAd"]
# The loops under the lobby and the boards; a machine's own sounds
# (tavikBoard.wav, skorraFreeSpins.wav, ...) are all music too.
MUSIC = ["menubackground", "freespinSound"]
SYSTEM_FONT_PATH = "usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"  # where engine/sdl/Fonts.h looks


def pack_of(relative):
    """The pack of a file under assets/, by its folder and name."""
    pack = scene_pack_of(relative)
    folder, _, name = relative.partition("/")
    stem = os.path.splitext(os.path.basename(name))[0]
    if folder == "sound" and (stem in MUSIC or pack in MACHINES):
        return pack + "-music"
    return pack


def scene_pack_of(relative):
    folder, _, name = relative.partition("/")
    if folder in MACHINES:
        return folder
    stem = os.path.splitext(os.path.basename(name))[0]
    # A machine's own music (tavikBoard.wav, skorraFreeSpins.wav, ...).
    if folder == "sound":
        for machine in MACHINES:
            if stem.startswith(machine):
                return machine
    if stem in BOARD_ONLY.get(folder, []):
        return "board"
    if stem in POPUPS.get(folder, []):
        return "popups"
    return "lobby"


def files_under(root, prefix):
    for folder, _, names in os.walk(root):
        for name in sorted(names):
            if name.startswith("."):
                continue  # the asset build's stamps
            full = os.path.join(folder, name)
            yield prefix + os.path.relpath(full, root).replace(os.sep, "/"), full


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__.splitlines()[2].strip())
    assets, settings, system_font, out_dir, manifest = sys.argv[1:6]
    contents = {"lobby": [], "popups": [], "board": [], **{m: [] for m in MACHINES}}
    for path, full in files_under(assets, "assets/"):
        contents.setdefault(pack_of(path[len("assets/"):]), []).append((path, full))
    contents["lobby"] += list(files_under(settings, "settings/"))
    contents["lobby"].append((SYSTEM_FONT_PATH, system_font))

    os.makedirs(out_dir, exist_ok=True)
    for old in os.listdir(out_dir):
        if old.endswith(".pack"):
            os.remove(os.path.join(out_dir, old))
    packs = []
    for name, members in contents.items():
        blob, index = bytearray(), []
        for path, full in sorted(members):
            data = open(full, "rb").read()
            index.append([path, len(blob), len(data)])
            blob += data
        digest = hashlib.sha256(blob).hexdigest()[:16]
        file = f"{name}.{digest}.pack"
        with open(os.path.join(out_dir, file), "wb") as f:
            f.write(blob)
        entry = {"name": name, "file": "packs/" + file, "bytes": len(blob), "files": index}
        if name in MACHINES:
            entry["needs"] = ["board"]
            entry["scenes"] = ["SceneBoard" + MACHINES[name]]
            entry["title"] = MACHINES[name]
        if name.endswith("-music"):
            entry["music"] = True  # nothing waits for it
        if name == "popups":
            entry["scenes"] = POPUP_SCENES
            entry["title"] = "Shop"
        packs.append(entry)
    with open(manifest, "w") as f:
        json.dump(packs, f, separators=(",", ":"))


if __name__ == "__main__":
    main()
