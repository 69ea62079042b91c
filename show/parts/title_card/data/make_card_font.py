#!/usr/bin/env python3
"""Draws the title card font: card_font.png, 320 x 17 in the card palette.

Letter g (A + g) fills cell columns 12g .. 12g + 11: the 10 x 16 chrome letter of
chrome_font.py from the top row, its shadow reaching column 10 and row 16; column 11 and the
columns from 312 on stay empty. The build stores the strip plane by plane, rows of 80 bytes.

Run: python3 make_card_font.py [out.png]   (writes card_font.png beside this script)
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "tools", "picture_pack"))
from indexed_png import write_indexed_png  # noqa: E402
import card_palette as cp  # noqa: E402
from chrome_font import draw_font  # noqa: E402

HEIGHT = 17


def main(path):
    write_indexed_png(path, 320, HEIGHT, draw_font(HEIGHT, 0), cp.PALETTE)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "card_font.png"))
