#!/usr/bin/env python3
"""Copies the desktop build's assets/ for the browser page, smaller to download.

    web/shrink_assets.py SRC/assets DST/assets SYSTEM_FONT DST/system-font.ttf

Pictures: a palette of at most 256 colours with alpha (pngquant) where the
eye cannot tell, judged by pngquant's own quality floor (a higher one for
pictures of text); frames stay lossless, their PNG data only compressed
again at zlib's best level, as does any picture the palette cannot match.
Sounds become Ogg Vorbis (oggenc), mono where the two channels say the
same, music at a lower rate and quality; each keeps its .wav name, as
SDL_mixer tells a sound's format by its first bytes, so the game asks for
the same path on the page as on the desktop. The fonts lose their hinting
and the layout tables the page never reads, and the system font keeps only
the characters a European text uses. Everything else is copied as it is. The desktop's
files are not touched.
"""
import array
import concurrent.futures
import fnmatch
import os
import shutil
import struct
import subprocess
import sys
import wave
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"

# Frames: a palette would fray their long edges and gradients.
LOSSLESS = ["*Frame*.png", "border.png", "levelBar*.png"]
# Pictures of text need a closer palette than artwork; pngquant keeps the
# lossless copy when its palette cannot reach the floor (quality 0-100).
TEXT = ["paytable*.png", "megaWin.png", "freeSpins*.png", "bonusGame.png", "comingSoon.png", "unlock.png",
        "totalBet.png", "lastWin.png"]
TEXT_QUALITY, ART_QUALITY = "85-98", "60-95"
# Vorbis quality 2 (about 96 kbit/s stereo): effects and short loops.
VORBIS_QUALITY = "2"
# Music (a sound longer than this) loops under the game: Vorbis's lowest
# quality at 24,000 samples a second (about 28 kbit/s mono). That keeps the
# score up to 10 kHz, where all but a few thousandths of its energy lies;
# 32,000 kept 12 kHz for a third more bytes.
MUSIC_SECONDS, MUSIC_QUALITY, MUSIC_RATE = 10, "-1", "24000"
# A side channel this much quieter than the middle one adds nothing heard.
MONO_BELOW = 0.01
# What a European text needs, for the alerts' font.
SYSTEM_FONT_CHARS = "U+0020-007E,U+00A0-017F,U+2010-2044,U+20AC,U+2122,U+2190-2193,U+2212,U+25CF,U+2605,U+2713,U+FFFD"


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def recompress_png(src, dst):
    data = open(src, "rb").read()
    if not data.startswith(PNG_SIGNATURE):
        shutil.copyfile(src, dst)
        return
    pos, before, idat, after = len(PNG_SIGNATURE), [], [], []
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IDAT":
            idat.append(body)
        elif kind in (b"IHDR", b"PLTE", b"tRNS", b"IEND"):  # what decoding needs; text and times go
            (after if idat else before).append((kind, body))
    raw = zlib.decompress(b"".join(idat))
    packed = zlib.compress(raw, 9)
    if len(packed) >= sum(len(b) for b in idat):
        shutil.copyfile(src, dst)
        return
    out = [PNG_SIGNATURE] + [chunk(k, b) for k, b in before] + [chunk(b"IDAT", packed)]
    out += [chunk(k, b) for k, b in after]
    with open(dst, "wb") as f:
        f.write(b"".join(out))


def shrink_png(src, dst):
    name = os.path.basename(src)
    matches = lambda patterns: any(fnmatch.fnmatchcase(name, p) for p in patterns)
    if not matches(LOSSLESS):
        quality = TEXT_QUALITY if matches(TEXT) else ART_QUALITY
        # Half-strength dithering: as smooth to the eye, and its noise costs fewer bytes.
        done = subprocess.run(["pngquant", "--quality", quality, "--speed", "3", "--floyd=0.5", "--strip",
                               "--skip-if-larger", "--force", "--output", dst, "--", src],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if done.returncode == 0 and os.path.exists(dst):
            return
        # 98: larger than the original; 99: below the quality floor.
        if done.returncode not in (98, 99):
            sys.exit(f"pngquant failed on {src} ({done.returncode})")
    recompress_png(src, dst)


def says_the_same(src):
    """Whether a stereo sound's two channels are alike enough to be one."""
    with wave.open(src, "rb") as w:
        if w.getnchannels() != 2 or w.getsampwidth() != 2:
            return False
        pcm = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder != "little":
        pcm.byteswap()
    mid = side = 0
    for i in range(0, len(pcm) - 1, 2):
        l, r = pcm[i], pcm[i + 1]
        mid += (l + r) * (l + r)
        side += (l - r) * (l - r)
    return side <= MONO_BELOW * mid


def to_vorbis(src, dst):
    with wave.open(src, "rb") as w:
        seconds = w.getnframes() / max(1, w.getframerate())
    command = ["oggenc", "--quiet", "--quality", VORBIS_QUALITY, "--output", dst]
    if seconds > MUSIC_SECONDS:
        command = ["oggenc", "--quiet", "--quality", MUSIC_QUALITY, "--resample", MUSIC_RATE, "--output", dst]
    if says_the_same(src):
        command.append("--downmix")
    subprocess.run(command + [src], check=True)


def subset_font(src, dst, chars=SYSTEM_FONT_CHARS):
    # The page's text is drawn by FreeType without a shaper: it reads no
    # OpenType layout (GPOS kerning, GSUB ligatures), which go.
    for python in (sys.executable, "/usr/bin/python3"):  # Debian's fontTools is a system module
        done = subprocess.run([python, "-m", "fontTools.subset", src, f"--unicodes={chars}",
                               "--layout-features=", "--drop-tables+=GPOS,GSUB,GDEF,MATH", "--no-hinting",
                               f"--output-file={dst}"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if done.returncode == 0:
            return
    sys.exit(f"{src} could not be cut down: python3-fonttools is needed (scripts/setup.sh)")


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__.splitlines()[2].strip())
    src, dst, font, font_out = sys.argv[1:5]
    if os.path.exists(dst):
        shutil.rmtree(dst)
    jobs = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for folder, _, files in os.walk(src):
            target = os.path.join(dst, os.path.relpath(folder, src))
            os.makedirs(target, exist_ok=True)
            for name in files:
                s, d = os.path.join(folder, name), os.path.join(target, name)
                if name.endswith(".png"):
                    jobs.append(pool.submit(shrink_png, s, d))
                elif name.endswith(".wav"):
                    jobs.append(pool.submit(to_vorbis, s, d))
                elif name.endswith((".otf", ".ttf")):
                    # Every character the game font has; only its hinting and
                    # the layout tables go.
                    jobs.append(pool.submit(subset_font, s, d, "*"))
                else:
                    shutil.copyfile(s, d)
        jobs.append(pool.submit(subset_font, font, font_out))
        for job in jobs:
            job.result()


if __name__ == "__main__":
    main()
