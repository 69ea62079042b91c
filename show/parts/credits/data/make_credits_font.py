#!/usr/bin/env python3
"""Draws the credits font: credits_font.png, 320 x 19 in the title card palette.

The chrome letters of the title cards (show/parts/title_card/data/chrome_font.py) in cells
of 12 x 19: letter g (A + g) fills columns 12g .. 12g + 11, its 10 x 16 mask from row 1, the
shadow reaching column 10 and row 17. Rows 0 and 18 stay empty, so the lines of the credits,
drawn 19 rows apart, keep three rows between them. The build stores the strip plane by
plane, rows of 80 bytes.

Run: python3 make_credits_font.py [out.png]   (writes credits_font.png beside this script)
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools", "picture_pack"))
sys.path.insert(0, os.path.join(ROOT, "show", "parts", "title_card", "data"))
from indexed_png import write_indexed_png  # noqa: E402
import card_palette as cp  # noqa: E402
from chrome_font import draw_font  # noqa: E402

HEIGHT = 19


def main(path):
    write_indexed_png(path, 320, HEIGHT, draw_font(HEIGHT, 1), cp.PALETTE)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "credits_font.png"))
