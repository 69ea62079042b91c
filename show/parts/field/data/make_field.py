#!/usr/bin/env python3
"""Draws the field part's art: field_table.png (FieldTable with FieldPalette) and
field_logo.png (FieldLogo).

FieldTable is a 256 x 256 height field of bytes: rings around the table's centre, bent into
five slowly twisting petals, whose value climbs by about 5.6 per cell outwards and wraps
from 255 to 0. The part adds two drifting copies of it, so the screen shows the sum of the
distances to two wandering centres: bands that swell, pinch and flow around each other.
Neighbouring cells differ by at most 11 (counted modulo 256), and the constant phase is
chosen so that the last cell holds 173, the value the part writes there.

FieldPalette runs once around the colour cycle like neon tubes in the night: black at 0
and 1, deep indigo, violet, a magenta tube with a white-hot pink core, a dark valley, a
cyan tube with a white core at 168 (the logo's colour), lilac chrome, steel blue, and back
to black. Every value of the sum lands somewhere on it, so each band glows in both tubes.

FieldLogo is the show's name in a bold italic pixel font, colour 168 on colour 0, 144 x 10:
the screen shows each logo pixel one pixel wide and two tall.

Run: python3 make_field.py   (rewrites both PNGs beside this script; standard library only)
Everything is computed: the same run gives the same files.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "tools", "picture_pack"))
from indexed_png import write_indexed_png  # noqa: E402

# --- FieldTable ---------------------------------------------------------------------------
SIZE = 256
CENTRE = 128.0
RING_STEP = 5.6       # value per cell of distance from the centre
PETALS = 5            # bumps around each ring
PETAL_DEPTH = 0.09    # how far the rings bend, as a fraction of the distance
TWIST = 70.0          # cells of distance over which the petals turn by one radian
LAST_BYTE = 173       # FieldTable at (255, 255)
MAX_STEP = 11         # largest difference between neighbours, modulo 256


def height(x, y):
    """The field before wrapping: grows with the distance from the centre, bent into petals."""
    dx, dy = x - CENTRE, y - CENTRE
    d = math.hypot(dx, dy)
    angle = math.atan2(dy, dx) + d / TWIST
    return RING_STEP * d * (1 + PETAL_DEPTH * math.sin(PETALS * angle))


def field_table():
    phase = LAST_BYTE - height(SIZE - 1, SIZE - 1)
    return [int(math.floor(height(x, y) + phase + 0.5)) % 256
            for y in range(SIZE) for x in range(SIZE)]


def wrapped_difference(a, b):
    d = abs(a - b) % 256
    return min(d, 256 - d)


def check_table(table):
    assert table[-1] == LAST_BYTE
    for y in range(SIZE):
        for x in range(SIZE):
            v = table[y * SIZE + x]
            if x + 1 < SIZE:
                assert wrapped_difference(v, table[y * SIZE + x + 1]) <= MAX_STEP, (x, y)
            if y + 1 < SIZE:
                assert wrapped_difference(v, table[(y + 1) * SIZE + x]) <= MAX_STEP, (x, y)


# --- FieldPalette -------------------------------------------------------------------------
# Key colours (6-bit red, green, blue) around the cycle; entries between two keys are eased
# from one to the other. Entry 0 is black; the last key at 256 closes the cycle.
PALETTE_KEYS = [
    (1, (0, 0, 0)),        # black
    (14, (4, 1, 12)),      # deep indigo night
    (36, (14, 3, 28)),     # violet
    (58, (34, 5, 42)),     # purple
    (76, (54, 9, 48)),     # magenta tube
    (86, (63, 26, 54)),    # hot pink
    (91, (63, 46, 60)),    # the pink tube's white-hot core
    (97, (60, 16, 48)),    # magenta
    (112, (28, 4, 32)),    # deep purple
    (126, (7, 3, 17)),     # dark valley between the tubes
    (140, (4, 15, 34)),    # dark teal
    (154, (8, 40, 58)),    # cyan tube
    (163, (32, 58, 63)),   # pale cyan
    (168, (63, 63, 63)),   # white core: the logo's colour
    (174, (44, 48, 63)),   # lilac chrome
    (186, (22, 28, 52)),   # steel
    (202, (12, 13, 40)),   # blue steel
    (224, (8, 5, 26)),     # indigo
    (244, (3, 1, 10)),     # night
    (256, (0, 0, 0)),      # back to black
]
LOGO_COLOUR = 168


def ease(t):
    return t * t * (3 - 2 * t)


def field_palette():
    palette = [(0, 0, 0)]
    for i in range(1, 256):
        for (a, colour_a), (b, colour_b) in zip(PALETTE_KEYS, PALETTE_KEYS[1:]):
            if a <= i <= b:
                t = ease((i - a) / (b - a))
                palette.append(tuple(int(round(p + (q - p) * t))
                                     for p, q in zip(colour_a, colour_b)))
                break
    assert palette[0] == palette[1] == (0, 0, 0) and len(palette) == 256
    return palette


# --- FieldLogo ----------------------------------------------------------------------------
LOGO_WIDTH, LOGO_HEIGHT = 144, 10
LOGO_TEXT = "PLONDERIJK"
LETTER_GAP = 3
SLANT_ROWS = 3        # the letters lean right by one pixel every this many rows
# Bold pixel letters, 8 rows tall: stems three pixels wide, bars one row thick (the screen
# shows a logo pixel twice as tall as wide, so both look equally heavy).
GLYPHS = {
    "P": ["###########.", "###......###", "###......###", "###......###",
          "###########.", "###.........", "###.........", "###........."],
    "L": ["###........", "###........", "###........", "###........",
          "###........", "###........", "###........", "###########"],
    "O": [".##########.", "###......###", "###......###", "###......###",
          "###......###", "###......###", "###......###", ".##########."],
    "N": ["###......###", "####.....###", "#####....###", "###.###..###",
          "###..###.###", "###...######", "###....#####", "###.....####"],
    "D": ["##########..", "###.....###.", "###......###", "###......###",
          "###......###", "###......###", "###.....###.", "##########.."],
    "E": ["###########", "###........", "###........", "#########..",
          "###........", "###........", "###........", "###########"],
    "R": ["###########.", "###......###", "###......###", "###......###",
          "###########.", "###....###..", "###.....###.", "###......###"],
    "I": ["###"] * 8,
    "J": ["........###", "........###", "........###", "........###",
          "........###", "........###", "###.....###", ".#########."],
    "K": ["###.....###.", "###....###..", "###...###...", "########....",
          "###...###...", "###....###..", "###.....###.", "###......###"],
}


def field_logo():
    rows = len(GLYPHS[LOGO_TEXT[0]])
    lean = (rows - 1) // SLANT_ROWS
    width = sum(len(GLYPHS[c][0]) for c in LOGO_TEXT) + LETTER_GAP * (len(LOGO_TEXT) - 1)
    left = (LOGO_WIDTH - width - lean) // 2
    top = (LOGO_HEIGHT - rows) // 2
    assert left >= 1
    pixels = [0] * (LOGO_WIDTH * LOGO_HEIGHT)
    x = left
    for c in LOGO_TEXT:
        for r, line in enumerate(GLYPHS[c]):
            shift = (rows - 1 - r) // SLANT_ROWS
            for i, mark in enumerate(line):
                if mark == "#":
                    pixels[(top + r) * LOGO_WIDTH + x + i + shift] = LOGO_COLOUR
        x += len(GLYPHS[c][0]) + LETTER_GAP
    return pixels


def main():
    palette = field_palette()
    table = field_table()
    check_table(table)
    write_indexed_png(os.path.join(HERE, "field_table.png"), SIZE, SIZE, table, palette)
    # The logo carries the same palette, so the PNG shows it in its colours on screen.
    write_indexed_png(os.path.join(HERE, "field_logo.png"), LOGO_WIDTH, LOGO_HEIGHT,
                      field_logo(), palette)


if __name__ == "__main__":
    main()
