#!/usr/bin/env python3
"""Copies the desktop build's assets/ for the browser page, smaller to download.

    web/shrink_assets.py SRC/assets DST/assets

Pictures stay pixel for pixel the same: only their PNG data is compressed
again at zlib's best level. Sounds are halved to 22,050 samples a second
(each pair of samples averaged, which also filters what the lower rate
cannot carry); SDL_mixer converts them to the device's rate as it does on
the desktop. Everything else is copied as it is. The desktop's files are
not touched.
"""
import os
import shutil
import struct
import sys
import wave
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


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
        else:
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


def halve_wav(src, dst):
    with wave.open(src, "rb") as w:
        channels, width, rate, frames = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
        pcm = w.readframes(frames)
    if width != 2 or rate != 44100:
        shutil.copyfile(src, dst)
        return
    samples = struct.unpack(f"<{len(pcm) // 2}h", pcm)
    step = 2 * channels
    out = []
    for i in range(0, len(samples) - step + 1, step):
        for c in range(channels):
            out.append((samples[i + c] + samples[i + channels + c]) // 2)
    with wave.open(dst, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate // 2)
        w.writeframes(struct.pack(f"<{len(out)}h", *out))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.splitlines()[2].strip())
    src, dst = sys.argv[1], sys.argv[2]
    if os.path.exists(dst):
        shutil.rmtree(dst)
    for folder, _, files in os.walk(src):
        target = os.path.join(dst, os.path.relpath(folder, src))
        os.makedirs(target, exist_ok=True)
        for name in files:
            s, d = os.path.join(folder, name), os.path.join(target, name)
            if name.endswith(".png"):
                recompress_png(s, d)
            elif name.endswith(".wav"):
                halve_wav(s, d)
            else:
                shutil.copyfile(s, d)


if __name__ == "__main__":
    main()
