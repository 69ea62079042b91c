"""Reads and writes 8-bit indexed-colour PNG files with the standard library only.

Used by the art generators of the show's parts; the build reads the same files with libpng.
"""
import struct
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_indexed_png(path, width, height, pixels, palette6):
    """pixels: width*height colour indices; palette6: list of (r, g, b) 6-bit DAC values.

    The PNG palette holds 8-bit values made the way the VGA widens 6-bit ones, so that the
    build's >> 2 gives the 6-bit values back exactly."""
    plte = b"".join(bytes(((c << 2) | (c >> 4)) for c in rgb) for rgb in palette6)
    raw = b"".join(b"\x00" + bytes(pixels[y * width:(y + 1) * width]) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(_chunk(b"IHDR", header))
        out.write(_chunk(b"PLTE", plte))
        out.write(_chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(_chunk(b"IEND", b""))


# Ordered dithering: 4x4 Bayer thresholds in 0..1.
BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def dither(value, x, y):
    """Rounds a continuous ramp position to an integer with a 4x4 ordered dither."""
    base = int(value // 1)
    frac = value - base
    return base + (1 if frac > (BAYER4[y & 3][x & 3] + 0.5) / 16 else 0)
