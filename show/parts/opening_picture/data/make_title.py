#!/usr/bin/env python3
"""Draws the opening title picture: title.png, 320 x 200, colours 1 to 15.

A sun setting between two mountain ranges over a gridded sea, stars in a dark sky, the
group's name in small letters at the top and the title in large bevelled chrome letters
across the sun. The picture is mostly seen flashing out of white and fading, so it is built
on strong shapes and a few large areas of colour.

Run: python3 make_title.py [out.png]   (writes title.png beside this script by default)
Everything is procedural and seeded: the same run gives the same file.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..",
                                "tools", "picture_pack"))
from indexed_png import dither, write_indexed_png  # noqa: E402
from shapes import ridge  # noqa: E402

W, H = 320, 200
HORIZON = 136
SUN = (160.0, 136.0, 50.0)  # centre x, centre y, radius: half a disc above the horizon

# Entry 0 is never drawn; entries 0 and 1 are black.
PALETTE = [
    (0, 0, 0),     # 0 unused
    (0, 0, 0),     # 1 black: outlines, deep sea
    (3, 2, 11),    # 2 sky, top
    (8, 3, 21),    # 3 sky
    (17, 5, 29),   # 4 sky
    (33, 7, 33),   # 5 sky at the horizon, grid
    (52, 11, 30),  # 6 sun, lowest band
    (62, 31, 16),  # 7 sun, middle
    (63, 54, 22),  # 8 sun, top
    (9, 3, 17),    # 9 mountains in shadow
    (24, 8, 32),   # 10 mountain rims lit by the sun
    (6, 14, 34),   # 11 chrome, dark
    (16, 34, 54),  # 12 chrome, mid
    (40, 54, 63),  # 13 chrome, light
    (63, 63, 63),  # 14 white: highlights, stars
]
PALETTE.append((22, 58, 63))  # 15 cyan: the small lettering

SKY_RAMP = [2, 3, 4, 5]
SUN_RAMP = [6, 7, 8]
CHROME_RAMP = [11, 12, 13, 14]

# --- lettering ----------------------------------------------------------------------------
# Large letters as strokes in a box 3.6 units wide and 6 high (y down).


def arc(cx, cy, rx, ry, a0, a1, steps=10):
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


BOWL = [(0, 0), (2.2, 0)] + arc(2.2, 1.6, 1.4, 1.6, -90, 90) + [(0, 3.2)]
LETTERS = {
    "P": (3.6, [[(0, 6)] + BOWL]),
    "L": (3.4, [[(0, 0), (0, 6), (3.4, 6)]]),
    "O": (3.6, [arc(1.8, 3, 1.8, 3, 0, 360, 28)]),
    "N": (3.6, [[(0, 6), (0, 0), (3.6, 6), (3.6, 0)]]),
    "D": (3.6, [[(0, 0), (1.4, 0)] + arc(1.4, 3, 2.2, 3, -90, 90, 14) + [(0, 6), (0, 0)]]),
    "E": (3.2, [[(3.2, 0), (0, 0), (0, 6), (3.2, 6)], [(0, 3), (2.5, 3)]]),
    "R": (3.6, [[(0, 6)] + BOWL, [(1.7, 3.2), (3.6, 6)]]),
    "I": (0.0, [[(0, 0), (0, 6)]]),
    "J": (3.0, [[(3.0, 0), (3.0, 4.5)] + arc(1.6, 4.5, 1.4, 1.5, 0, 160, 8)]),
    "K": (3.4, [[(0, 0), (0, 6)], [(3.4, 0), (0, 3.6)], [(1.3, 2.5), (3.4, 6)]]),
}
STROKE = 0.62      # stroke radius in units
GAP = 1.05         # space between letters in units
SLANT = 0.22       # italic shear: x moves right by this much per unit of height


def title_segments(text, left, top, scale):
    """Segments of the title in pixels, and the bounding box of the lettering."""
    segments = []
    x = 0.0
    for ch in text:
        width, strokes = LETTERS[ch]
        for stroke in strokes:
            pts = [((x + STROKE + px + (6 - py) * SLANT) * scale + left, py * scale + top)
                   for px, py in stroke]
            segments += list(zip(pts, pts[1:]))
        x += width + 2 * STROKE + GAP
    return segments, (x - GAP) * scale + 6 * SLANT * scale


def segment_distance(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    qx, qy = ax + t * dx, ay + t * dy
    return math.hypot(px - qx, py - qy), px - qx, py - qy


def nearest_stroke(px, py, segments):
    best = (1e9, 0.0, 0.0)
    for a, b in segments:
        if min(a[0], b[0]) - 12 > px or max(a[0], b[0]) + 12 < px:
            continue
        d = segment_distance(px, py, a, b)
        if d[0] < best[0]:
            best = d
    return best


# Small letters: 5 x 7 pixel font, drawn at double height to suit the 2:1 scan lines.
SMALL = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    " ": ["00000"] * 7,
}


def draw_small_text(img, text, cy, colour, shadow):
    width = len(text) * 8 - 2
    x0 = (W - width) // 2
    for i, ch in enumerate(text):
        for row, bits in enumerate(SMALL[ch]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    for dy in (0, 1):
                        x, y = x0 + i * 8 + col, cy + row * 2 + dy
                        img[(y + 2) * W + x + 1] = shadow
                        img[y * W + x] = colour


# --- the scene ----------------------------------------------------------------------------


def sky(x, y):
    t = y / HORIZON
    return SKY_RAMP[min(3, dither(t * t * 3.2, x, y))]


def sun(x, y):
    cx, cy, r = SUN
    d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
    if d > r:
        return None
    # Horizontal gaps that widen towards the horizon.
    band_top = cy - r * 0.55
    if y > band_top:
        k = (y - band_top) / (HORIZON - band_top)
        period = 9 - 3 * k
        if ((y - band_top) % period) < 0.6 + 3.2 * k:
            return None
    t = (y - (cy - r)) / (HORIZON - (cy - r))
    return SUN_RAMP[max(0, min(2, dither((1 - t) * 2.4, x, y)))]


def sea(x, y, rng_streaks):
    vx, vy = 160.0, float(HORIZON)
    depth = (y - vy + 0.5) / (H - vy)          # 0 at the horizon, 1 at the bottom
    colour = 1 if depth > 0.25 else 2
    # Perspective grid: rows at even steps of 1/depth, columns converging on the vanishing point.
    z = 1.0 / max(depth, 1e-3)
    z_next = 1.0 / ((y + 1 - vy + 0.5) / (H - vy))
    if int(z / 0.55) != int(z_next / 0.55):
        colour = 5 if depth > 0.15 else 4
    u = (x + 0.5 - vx) / (depth * 40.0)
    if abs(u - round(u)) < 0.5 / (depth * 40.0) + 0.004:
        colour = 5 if depth > 0.15 else 4
    # The sun's reflection: broken streaks under it, narrower with distance from the sun.
    half_width = SUN[2] * (0.9 - 0.55 * depth)
    row = y - HORIZON
    wobble = rng_streaks[row]
    if abs(x + 0.5 - vx - wobble[0]) < half_width * wobble[1] and row % 2 == 0:
        colour = 8 if depth < 0.15 else (7 if depth < 0.45 else 6)
    return colour


def main(path):
    img = [1] * (W * H)
    rng = random.Random(1994)
    streaks = [(rng.uniform(-4, 4), rng.uniform(0.2, 0.8)) for _ in range(H)]
    back_left = ridge(7, (96, 132), 18, 0, 114)
    back_right = ridge(11, (132, 92), 20, 206, W)
    front_left = ridge(3, (114, 136), 10, 0, 96)
    front_right = ridge(5, (136, 106), 12, 226, W)

    for y in range(H):
        for x in range(W):
            if y >= HORIZON:
                c = sea(x, y, streaks)
            else:
                c = sky(x, y)
                s = sun(x, y)
                if s is not None:
                    c = s
                for heights, lit in ((back_left, 10), (back_right, 10)):
                    if x in heights and y >= heights[x]:
                        c = 9
                        # Rims on the slopes that face the sun.
                        facing = (x < 160) == (heights.get(x + (1 if x < 160 else -1), heights[x]) < heights[x])
                        if y < heights[x] + 2 and facing:
                            c = lit
                for heights in (front_left, front_right):
                    if x in heights and y >= heights[x]:
                        c = 1 if y > heights[x] + 1 else 9
            img[y * W + x] = c

    # Stars, away from the sun and the mountains.
    for _ in range(90):
        x, y = rng.randrange(W), rng.randrange(2, 110)
        if 12 <= y <= 36:  # keep clear of the small lettering
            continue
        if math.hypot(x - SUN[0], y - SUN[1]) < SUN[2] + 6 or img[y * W + x] not in SKY_RAMP:
            continue
        img[y * W + x] = 14 if rng.random() < 0.3 else 13
        if rng.random() < 0.12 and 2 < x < W - 2 and y > 2:  # a few bright ones with a cross
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                img[(y + dy) * W + x + dx] = 12

    # The title: bevelled chrome letters with a black outline and a drop shadow.
    scale = 5.35
    top = 50
    segments, width = title_segments("PLONDERIJK", 0, top, scale)
    left = (W - width) / 2
    segments = [((a[0] + left, a[1]), (b[0] + left, b[1])) for a, b in segments]
    radius = STROKE * scale
    glyph_top, glyph_bottom = top - radius, top + 6 * scale + radius
    light = (-0.55, -0.75, 0.37)
    for y in range(int(glyph_top) - 4, int(glyph_bottom) + 6):
        for x in range(W):
            d, vx, vy = nearest_stroke(x + 0.5, y + 0.5, segments)
            if d < radius:
                # Height across the stroke gives the bevel; the sky-and-ground gradient down the
                # letters gives the chrome.
                e = d / radius
                h = math.sqrt(max(0.0, 1 - e ** 4))
                nx, ny = (vx / d * e, vy / d * e) if d > 1e-6 else (0.0, 0.0)
                nz = h
                norm = math.sqrt(nx * nx + ny * ny + nz * nz) or 1.0
                lambert = max(0.0, (nx * light[0] + ny * light[1] + nz * light[2]) / norm)
                t = (y + 0.5 - glyph_top) / (glyph_bottom - glyph_top)
                chrome = 3.0 - 2.6 * t if t < 0.52 else 0.4 + 2.4 * (t - 0.52) / 0.48
                value = chrome * 0.55 + lambert * 2.0 - 0.25
                img[y * W + x] = CHROME_RAMP[max(0, min(3, dither(value, x, y)))]
            elif d < radius + 1.6:
                img[y * W + x] = 1
            else:
                # Drop shadow down and to the right.
                ds = nearest_stroke(x + 0.5 - 3, y + 0.5 - 4, segments)[0]
                if ds < radius + 1.0 and img[y * W + x] not in (1,):
                    img[y * W + x] = 1 if img[y * W + x] in SUN_RAMP + [9, 10] else 2

    draw_small_text(img, "QUARNELVIST PRESENTEERT", 18, 15, 1)

    assert all(1 <= c <= 15 for c in img)
    write_indexed_png(path, W, H, img, PALETTE)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else
         os.path.join(os.path.dirname(os.path.abspath(__file__)), "title.png"))
