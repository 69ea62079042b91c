#!/usr/bin/env python3
"""Draws the plasma part's art: its palette, its picture and its two textures.

- plasma_picture.png, 110 x 100, palette of 144 entries: a stepped window onto the show's
  synthwave night, framed in chrome with a neon tube along the staircase edge. Inside it the
  striped sun sets behind a palm and a mountain ridge over a gridded sea. Right of the
  staircase edge (picture column 2 * edge and beyond) every pixel is colour 0: the plasma
  covers it. The PNG's palette is the part's palette: entries 0..128 the plasma's ramp
  (0 black), 129..143 colours of the picture alone.
- plasma_texture_a.png and plasma_texture_b.png, 128 x 128: smooth fields of values 0..31
  and 1..64. Their PNG palettes show each as the plasma would with both layers on top of
  each other (B as phase 1 shows it, at palette entry 2v; A as phase 3, at entry v).

The part adds or ORs two drifting copies of a mirrored texture, so the palette ramp is laid
out for the three phases' ranges: 2..128 (sum of B and B), 2..64 (sum of A + 1 and A + 1)
and 0..31 (A OR A). Its brightness rises and falls every 24 entries while the hue runs from
ice blue through violet and magenta to sunset orange, so the layers' sum shows soft bands.

Run: python3 make_plasma_art.py                 (rewrites the three PNGs beside this script)
     python3 make_plasma_art.py --preview DIR   (also writes a view of each phase into DIR)
Everything is procedural and seeded: the same run gives the same files.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..",
                                "tools", "picture_pack"))
from indexed_png import dither, write_indexed_png  # noqa: E402
from shapes import ridge  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 110, 100
EDGE = [10] * 10 + [15] * 20 + [20] * 20 + [25] * 20 + [35] * 10 + [50] * 10 + [55] * 10
TEXTURE = 128

# --- palette ------------------------------------------------------------------------------

# The ramp's hue from entry 0 to entry 128, as 6-bit colours at full brightness.
HUES = [
    (0.00, (14, 56, 63)),   # ice blue
    (0.18, (20, 30, 63)),   # blue
    (0.32, (40, 16, 63)),   # violet
    (0.45, (60, 12, 56)),   # magenta
    (0.60, (63, 18, 34)),   # hot pink
    (0.75, (63, 38, 14)),   # orange
    (0.90, (63, 56, 20)),   # sunset yellow
    (1.00, (63, 63, 44)),   # white-hot
]
NIGHT = (4, 2, 14)          # the ramp's troughs: the night between the bands
BAND = 24                   # entries from one bright band to the next
PEAK = 13                   # entry of the first band's peak; entry 1 lies in a trough


def hue(t):
    for (t0, c0), (t1, c1) in zip(HUES, HUES[1:]):
        if t <= t1:
            f = (t - t0) / (t1 - t0)
            return tuple(a + (b - a) * f for a, b in zip(c0, c1))
    return HUES[-1][1]


def ramp(v):
    """Palette entry v (1..128) of the plasma ramp."""
    wave = 0.5 + 0.5 * math.cos(2 * math.pi * (v - PEAK) / BAND)
    light = wave ** 1.4
    colour = tuple(n + (h - n) * light for n, h in zip(NIGHT, hue(v / 128)))
    # The crest of each band whitens a little, like a neon tube's core.
    glow = max(0.0, light - 0.82) / 0.18
    colour = tuple(c + (63 - c) * (0.2 + 0.3 * v / 128) * glow for c in colour)
    return tuple(int(round(min(63, c))) for c in colour)


# Colours of the picture alone, entries 129..143.
OUTLINE, SKY0, SKY1, SKY2, SKY3, SUN0, SUN1, SUN2, CHROME0, CHROME1, CHROME2, WHITE, GRID, \
    NEON, RIDGE = range(129, 144)
PICTURE_COLOURS = [
    (3, 1, 7),     # outline, silhouettes
    (2, 2, 11),    # sky, top
    (7, 3, 21),    # sky
    (17, 5, 29),   # sky
    (33, 7, 33),   # sky at the horizon
    (52, 11, 30),  # sun, lowest band
    (62, 31, 16),  # sun, middle
    (63, 54, 22),  # sun, top
    (6, 14, 34),   # chrome, dark
    (16, 34, 54),  # chrome, mid
    (40, 54, 63),  # chrome, light
    (63, 63, 63),  # white
    (50, 9, 48),   # grid lines
    (24, 60, 63),  # the neon tube
    (12, 4, 22),   # mountains
]
# Entry 1 is black too: the fill behind the picture while it slides in, beside the black
# right of the staircase edge.
PALETTE = [(0, 0, 0), (0, 0, 0)] + [ramp(v) for v in range(2, 129)] + PICTURE_COLOURS
assert len(PALETTE) == 144

SKY = [SKY0, SKY1, SKY2, SKY3]
SUN = [SUN0, SUN1, SUN2]
CHROME = [CHROME0, CHROME1, CHROME2, WHITE]

# --- picture ------------------------------------------------------------------------------

HORIZON = 80
SUN_X, SUN_R = 44.0, 27.0


def inside(x, y):
    """Whether picture pixel (x, y) lies left of the staircase edge."""
    return x < 2 * EDGE[y]


def frame_distance(x, y):
    """Distance from the pixel's centre to the area right of the staircase edge."""
    px, py = x + 0.5, y + 0.5
    best = float("inf")
    for row in range(H):
        dx = max(0.0, 2 * EDGE[row] - px)
        dy = max(0.0, row - py, py - (row + 1))
        best = min(best, math.hypot(dx, dy))
    return best


def palm(img):
    """A palm silhouette: a curved trunk and drooping fronds, drawn as discs along curves."""
    def disc(cx, cy, r):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if 0 <= y < H and 0 <= x < W and inside(x, y) and \
                        (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    img[y * W + x] = OUTLINE
    # Trunk from the ground up and to the right, thinning.
    top = None
    for i in range(61):
        t = i / 60
        x = 10 + 9 * t + 5 * math.sin(t * 2.2)
        y = 98 - 46 * t
        disc(x, y, 2.3 - 1.1 * t)
        top = (x, y)
    # Fronds: arcs leaving the crown and drooping under their weight.
    for angle, length in ((-165, 24), (-140, 19), (-105, 13), (-70, 15), (-35, 22), (-5, 25),
                          (170, 20)):
        a = math.radians(angle)
        for i in range(49):
            t = i / 48
            x = top[0] + math.cos(a) * length * t
            y = top[1] + math.sin(a) * length * t + 11 * t * t
            disc(x, y, 1.4 * (1 - t) + 0.5)
            # Leaflets hanging off the outer part of the frond.
            if i % 6 == 3 and t > 0.3:
                for j in range(1, 4):
                    disc(x - math.cos(a) * j * 0.4, y + j * 0.8, 0.45)


def picture():
    img = [0] * (W * H)
    rng = random.Random(1994)
    ridge_far = ridge(21, (73, 78), 4, 0, W, points=32)
    ridge_near = ridge(8, (78, 76), 3, 0, W, points=32)
    for y in range(H):
        for x in range(W):
            if not inside(x, y):
                continue
            if y < HORIZON:
                t = y / HORIZON
                c = SKY[max(0, min(3, dither(t * t * 3.4, x, y)))]
                d = math.hypot(x + 0.5 - SUN_X, y + 0.5 - HORIZON)
                if d < SUN_R:
                    # Gaps across the sun's lower half, wider towards the horizon.
                    band_top = HORIZON - SUN_R * 0.7
                    gap = False
                    if y > band_top:
                        k = (y - band_top) / (HORIZON - band_top)
                        gap = ((y - band_top) % 5) >= 4 - 2 * k
                    if not gap:
                        s = (y + 0.5 - (HORIZON - SUN_R)) / SUN_R
                        c = SUN[max(0, min(2, dither((1 - s) * 2.4, x, y)))]
                elif d < SUN_R + 3 and y > 40:
                    c = SKY3  # a halo round the sun
                if y >= ridge_far[x]:
                    c = RIDGE
                    if y < ridge_far[x] + 1.2 and x > SUN_X - SUN_R and x < SUN_X + SUN_R:
                        c = SKY3  # rim light from the sun behind
                if y >= ridge_near[x]:
                    c = OUTLINE
            else:
                # The sea: a perspective grid converging under the sun, its reflection in it.
                depth = (y - HORIZON + 0.5) / (H - HORIZON)
                c = OUTLINE if depth > 0.3 else SKY0
                z, z_next = 1 / depth, 1 / ((y - HORIZON + 1.5) / (H - HORIZON))
                if int(z / 0.9) != int(z_next / 0.9):
                    c = GRID
                u = (x + 0.5 - SUN_X) / (depth * 14.0)
                if abs(u - round(u)) < 0.5 / (depth * 14.0) + 0.03:
                    c = GRID
                if abs(x + 0.5 - SUN_X) < SUN_R * (1 - 0.6 * depth) * rng.uniform(0.3, 0.9) \
                        and (y - HORIZON) % 2 == 0:
                    c = SUN[2] if depth < 0.25 else (SUN[1] if depth < 0.6 else SUN[0])
            img[y * W + x] = c
    # Stars in the high sky.
    for _ in range(40):
        x, y = rng.randrange(W), rng.randrange(1, 44)
        if inside(x, y) and img[y * W + x] in SKY[:2]:
            img[y * W + x] = WHITE if rng.random() < 0.35 else CHROME2
    # A crescent moon high in the narrow part of the window.
    for y in range(4, 20):
        for x in range(4, 20):
            lit = math.hypot(x + 0.5 - 11, y + 0.5 - 11) < 6
            shadow = math.hypot(x + 0.5 - 14, y + 0.5 - 9) < 5.5
            if lit and not shadow:
                img[y * W + x] = CHROME[2] if (x + y) < 21 else CHROME[1]
    palm(img)
    # The window's frame: a chrome bevel along the staircase edge with a neon tube inside it.
    for y in range(H):
        for x in range(W):
            if not inside(x, y):
                continue
            d = frame_distance(x, y)
            if d < 3.2:
                # A chrome tube: a white highlight between a lit outer face and a dark inner one.
                img[y * W + x] = CHROME[1] if d < 0.8 else WHITE if d < 1.6 else \
                    CHROME[2] if d < 2.4 else CHROME[0]
            elif d < 4.2:
                img[y * W + x] = OUTLINE
            elif d < 5.2:
                img[y * W + x] = NEON
    for y in range(H):
        for x in range(2 * EDGE[y], W):
            assert img[y * W + x] == 0
    return img

# --- textures -----------------------------------------------------------------------------


def field_b(r, c):
    """Smooth field in -1..1 for texture B: rings round the map's centre crossed by two
    slanted waves; r and c count from the centre lines."""
    d = math.hypot(r, c * 1.1)
    return (0.45 * math.sin(d / 8.0) + 0.3 * math.sin((c + 0.6 * r) / 13.0)
            + 0.25 * math.cos((r - 0.3 * c) / 10.0))


def field_a(r, c):
    """Smooth field in -1..1 for texture A: broader diamonds and ripples."""
    return (0.5 * math.cos((r + c) / 17.0) * math.cos((r - c) / 21.0)
            + 0.3 * math.sin(math.hypot(r - 40, c - 70) / 9.0)
            + 0.2 * math.sin(r / 7.0 + math.sin(c / 19.0)))


def texture(field, low, high):
    values = [field(r, c) for r in range(TEXTURE) for c in range(TEXTURE)]
    lo, hi = min(values), max(values)
    return [int(round(low + (high - low) * (v - lo) / (hi - lo))) for v in values]

# --- preview ------------------------------------------------------------------------------


def sine(i):
    return int(round(48 * math.sin(2 * math.pi * i / 1024)))


def preview(path, img, tex, added, combine, phases):
    """A frame as the part draws it, 320 x 200 with each cell 2 x 2 pixels."""
    def mirror(v):
        return 127 - v if v < 128 else v - 128

    def m(y, x):
        return (tex[mirror(y) * TEXTURE + mirror(x)] + added) & 0xFF
    p1, p2, p3, p4 = phases
    r1, c1, r2, c2 = sine(p2) + 78, sine(p1) + 48, sine(p4) + 78, sine(p3) + 48
    out = [0] * (320 * 200)
    for r in range(100):
        for k in range(80):
            for j in (0, 1):
                if k < EDGE[r]:
                    v = img[r * W + 2 * k + j]
                else:
                    u, w = m(r1 + r, c1 + 2 * k + j), m(r2 + r, c2 + 2 * k + j)
                    v = (u + w) & 0xFF if combine == "sum" else u | w
                for yy in (0, 1):
                    for xx in (0, 1):
                        out[(2 * r + yy) * 320 + 4 * k + 2 * j + xx] = v
    write_indexed_png(path, 320, 200, out, PALETTE + [(0, 0, 0)] * 112)


def main(argv):
    img = picture()
    tex_a = texture(field_a, 0, 31)
    tex_b = texture(field_b, 1, 64)
    write_indexed_png(os.path.join(HERE, "plasma_picture.png"), W, H, img, PALETTE)
    write_indexed_png(os.path.join(HERE, "plasma_texture_a.png"), TEXTURE, TEXTURE, tex_a,
                      PALETTE[:32])
    write_indexed_png(os.path.join(HERE, "plasma_texture_b.png"), TEXTURE, TEXTURE, tex_b,
                      [PALETTE[min(128, 2 * v)] for v in range(65)])
    if len(argv) > 2 and argv[1] == "--preview":
        out = argv[2]
        preview(os.path.join(out, "plasma_phase1.png"), img, tex_b, 0, "sum", (900, 100, 300, 600))
        preview(os.path.join(out, "plasma_phase2.png"), img, tex_a, 1, "sum", (200, 700, 50, 400))
        preview(os.path.join(out, "plasma_phase3.png"), img, tex_a, 0, "or", (500, 300, 880, 120))


if __name__ == "__main__":
    main(sys.argv)
