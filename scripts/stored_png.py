#!/usr/bin/python3
"""Writes a copy of an RGBA PNG whose deflate stream is stored, not compressed, and whose rows
are unfiltered: the same pixels, for a file that travels compressed with Brotli, which packs
such a copy far smaller than the picture's own deflate (and it decodes faster).

Usage: scripts/stored_png.py SOURCE TARGET   (TARGET is left alone when it is the same already;
prints "changed" when it was written)
"""
import io
import struct
import sys
import zlib

from PIL import Image


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def main(source, target):
    picture = Image.open(source)
    # Only plain pictures: a palette, grey levels or extra chunks would be lost.
    if picture.format != "PNG" or picture.mode != "RGBA" or set(picture.info) - {"dpi"}:
        sys.exit(f"stored_png: {source} is not a plain RGBA picture")
    width, height = picture.size
    pixels, row = picture.tobytes(), width * 4
    rows = b"".join(b"\0" + pixels[y * row:(y + 1) * row] for y in range(height))
    stream = zlib.compress(rows, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += b"".join(chunk(b"IDAT", stream[i:i + (1 << 20)]) for i in range(0, len(stream), 1 << 20))
    png += chunk(b"IEND", b"")
    # The copy must give the same pixels, or the build stops.
    if Image.open(io.BytesIO(png)).tobytes() != pixels:
        sys.exit(f"stored_png: the copy of {source} has other pixels")
    try:
        with open(target, "rb") as f:
            if f.read() == png:
                return
    except OSError:
        pass
    with open(target, "wb") as f:
        f.write(png)
    print("changed")


if __name__ == "__main__":
    main(*sys.argv[1:])
