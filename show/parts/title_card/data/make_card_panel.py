#!/usr/bin/env python3
"""Draws the title card panel: card_panel.png, 84 x 200, colours 0 to 94 of the card palette.

A tall window on the opening picture's night: stars over a striped setting sun, a palm in
silhouette, mountains on the horizon and a neon grid running towards the viewer, closed on
the right by a chrome pillar with a neon tube beside it. The panel slides in from the left
edge while the card fades in from white, and stays beside the words.

Run: python3 make_card_panel.py [out.png]   (writes card_panel.png beside this script)
Everything is procedural and seeded: the same run gives the same file.
"""
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "tools", "picture_pack"))
from indexed_png import dither, write_indexed_png  # noqa: E402
import card_palette as cp  # noqa: E402

W, H = 84, 200
SCENE_W = 75            # columns 0..74 hold the scene; the neon tube and the pillar follow
HORIZON = 130
SUN = (37.0, 104.0, 27.0)  # centre x, centre y, radius
VANISH_X = 37.0


def ramp(colours, value, x, y):
    """The ramp entry for a position 0..1 along it, ordered-dithered between neighbours."""
    position = max(0.0, min(1.0, value)) * (len(colours) - 1)
    return colours[min(len(colours) - 1, dither(position, x, y))]


def sky(x, y):
    return ramp(cp.SKY, (y / HORIZON) ** 1.35, x, y)


def sun(x, y):
    cx, cy, r = SUN
    if math.hypot(x + 0.5 - cx, y + 0.5 - cy) > r:
        return None
    # Gaps across the lower half that widen towards the horizon.
    band_top = cy - r * 0.15
    if y > band_top:
        k = (y - band_top) / (cy + r - band_top)
        if ((y - band_top) % (7 - 2 * k)) < 0.5 + 2.6 * k:
            return None
    return ramp(cp.SUN, (y - (cy - r)) / (2 * r), x, y)


def ridge(seed, left_height, right_height, roughness):
    """Mountain heights by midpoint displacement, one per scene column."""
    rng = random.Random(seed)
    n = 32
    heights = [0.0] * (n + 1)
    heights[0], heights[n] = left_height, right_height
    step, amp = n, roughness
    while step > 1:
        half = step // 2
        for i in range(half, n, step):
            heights[i] = (heights[i - half] + heights[i + half]) / 2 + rng.uniform(-amp, amp)
        step, amp = half, amp * 0.55
    out = []
    for x in range(SCENE_W):
        t = x / (SCENE_W - 1) * n
        i = min(int(t), n - 1)
        out.append(heights[i] + (heights[i + 1] - heights[i]) * (t - i))
    return out


def floor(x, y, streaks):
    depth = (y + 0.5 - HORIZON) / (H - HORIZON)   # 0 at the horizon, 1 at the bottom
    colour = ramp(cp.FLOOR, depth * 1.2, x, y)
    glow = cp.GRID[min(len(cp.GRID) - 1, int(depth * 14))]
    # Rows of the grid at even steps of distance; columns converging on the vanishing point.
    z, z_next = 1.0 / max(depth, 1e-3), 1.0 / ((y + 1.5 - HORIZON) / (H - HORIZON))
    if int(z / 0.5) != int(z_next / 0.5):
        colour = glow
    u = (x + 0.5 - VANISH_X) / (depth * 22.0)
    if abs(u - round(u)) < 0.5 / (depth * 22.0) + 0.01:
        colour = glow
    # The sun's reflection: broken streaks under it, narrowing towards the viewer.
    shift, length = streaks[y]
    if (y - HORIZON) % 2 == 0 and abs(x + 0.5 - VANISH_X - shift) < SUN[2] * (0.8 - 0.5 * depth) * length:
        colour = ramp(cp.SUN, 0.35 + 0.6 * depth, x, y)
    return colour


def palm(img):
    """A palm tree in silhouette: a leaning trunk and drooping fronds, over the sun's left side."""
    def dot(x, y, radius):
        for yy in range(int(y - radius - 1), int(y + radius + 2)):
            for xx in range(int(x - radius - 1), int(x + radius + 2)):
                if 0 <= xx < SCENE_W and 0 <= yy < H and math.hypot(xx + 0.5 - x, yy + 0.5 - y) < radius:
                    img[yy * W + xx] = cp.SHADOW

    base, crown = (4.0, 200.0), (22.0, 78.0)
    steps = 240
    for i in range(steps + 1):
        t = i / steps                      # 0 at the foot, 1 at the crown
        y = base[1] + (crown[1] - base[1]) * t
        x = base[0] + (crown[0] - base[0]) * (t ** 1.7)
        radius = 2.4 - 1.2 * t
        # Rings of the trunk: a slight swelling every few rows.
        dot(x, y, radius + (0.35 if int(y) % 5 == 0 else 0.0))
    # Fronds: (direction in degrees, length, how far the tip droops).
    fronds = [(-172, 27, 20), (-142, 22, 16), (-108, 12, 9), (-68, 17, 13), (-32, 28, 21),
              (2, 26, 24), (162, 21, 22), (38, 16, 18)]
    for angle, length, droop in fronds:
        a = math.radians(angle)
        n = length * 3
        for i in range(n + 1):
            s = i / n
            px = crown[0] + math.cos(a) * length * s
            py = crown[1] + math.sin(a) * length * s * 0.8 + droop * s * s
            dot(px, py, 1.1 * (1 - s) + 0.5)
            # Leaflets hang from both edges, longest in the middle of the frond.
            if i % 3 == 0 and 0.1 < s < 0.95:
                leaf = 1.5 + 3.5 * math.sin(math.pi * s)
                for side in (-1, 1):
                    for k in range(int(leaf)):
                        lx = px + side * 0.45 * k * abs(math.sin(a)) + 0.25 * k * math.cos(a)
                        ly = py + 0.8 * k
                        dot(lx, ly, 0.55)
    dot(crown[0], crown[1], 2.6)


def pillar(x, y):
    """The chrome pillar at columns 78..83: a lit cylinder that mirrors the sky and the horizon."""
    profile = [0.55, 0.9, 1.0, 0.72, 0.45, 0.2][x - 78]
    if y < HORIZON:
        mirror = 0.25 + 0.7 * (y / HORIZON) ** 1.6
    else:
        mirror = 0.08 + 0.55 * (y - HORIZON) / (H - HORIZON)
    value = profile * mirror + (0.25 if x == 80 and y < HORIZON else 0.0)
    # Seams every 40 rows catch a thin line of light above a dark one.
    if y % 40 == 39:
        value = 0.05
    elif y % 40 == 0 and y:
        value = min(1.0, value + 0.35)
    return ramp(cp.CHROME, value, x, y)


def main(path):
    rng = random.Random(1994)
    img = [cp.BACKGROUND] * (W * H)
    streaks = [(rng.uniform(-3, 3), rng.uniform(0.3, 0.9)) for _ in range(H)]
    back = ridge(23, 114, 110, 8)
    front = ridge(9, 124, 121, 6)
    for y in range(H):
        for x in range(SCENE_W):
            if y >= HORIZON:
                c = floor(x, y, streaks)
            else:
                c = sky(x, y)
                s = sun(x, y)
                if s is not None:
                    c = s
                if y >= back[x]:
                    lit = back[x - 1] > back[x] if x > 0 else False
                    c = cp.MOUNTAIN[6] if y < back[x] + 1.5 and lit else ramp(
                        cp.MOUNTAIN[1:5], (y - back[x]) / 24, x, y)
                if y >= front[x]:
                    c = cp.MOUNTAIN[0] if y < front[x] + 1 else cp.SHADOW
            img[y * W + x] = c
    # A bright line where the sky meets the grid.
    for x in range(SCENE_W):
        img[HORIZON * W + x] = cp.GRID[-3]

    for _ in range(70):
        x, y = rng.randrange(SCENE_W), rng.randrange(2, 72)
        if math.hypot(x - SUN[0], y - SUN[1]) < SUN[2] + 5 or img[y * W + x] not in cp.SKY:
            continue
        img[y * W + x] = cp.STARS[rng.randrange(1, 5)]
        if rng.random() < 0.15 and 1 < x < SCENE_W - 2:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                img[(y + dy) * W + x + dx] = cp.STARS[0]

    palm(img)

    for y in range(H):
        img[y * W + 75] = cp.NEON[0]
        img[y * W + 76] = cp.NEON[3]
        img[y * W + 77] = cp.NEON[1]
        for x in range(78, 84):
            img[y * W + x] = pillar(x, y)

    assert all(0 <= c <= 94 for c in img)
    write_indexed_png(path, W, H, img, cp.PALETTE)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "card_panel.png"))
