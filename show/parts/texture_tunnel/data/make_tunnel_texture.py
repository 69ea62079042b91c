#!/usr/bin/env python3
"""Draws the tunnel's wall texture: tunnel_texture.png, 128 x 128, colours 1 to 254.

The texture is one quarter of the tunnel's 256 x 256 map: the part mirrors it about both of
its edges. Rows run along the tunnel (depth), columns round it (angle), so the walls are
neon-lit panels streaming towards the viewer: magenta rings across the tunnel, cyan rails
along it, white-hot lights where they cross, and on every other ring of panels the striped
sunset of the opening picture. Every feature repeats every 32 texels and is symmetric about
the texture's edges, so the mirrored copies meet without a seam.

Run: python3 make_tunnel_texture.py [out.png]          (writes tunnel_texture.png beside it)
     python3 make_tunnel_texture.py --preview out.png [depth_offset angle_offset]
                                                       (a 320 x 200 view down the tunnel)
Everything is procedural and deterministic: the same run gives the same file.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..",
                                "tools", "picture_pack"))
from indexed_png import write_indexed_png  # noqa: E402

SIZE = 128
PERIOD = 32          # texels from one seam to the next, in both directions
COLOURS = 254        # palette entries 1..254; 0 stays black for the disc at the far end
SUPERSAMPLE = 4      # samples per texel and axis

# Colours in 6-bit DAC units (0..63).
PANEL_DARK = (3, 1, 9)
PANEL_LIT = (13, 5, 24)
RING = (60, 12, 46)      # magenta glow across the tunnel
RAIL = (8, 44, 60)       # cyan glow along it
HOT = (63, 60, 63)       # the lights where they cross
SUN_TOP = (63, 58, 22)
SUN_BOTTOM = (58, 10, 34)


def seam_distance(t):
    """Distance from t to the nearest seam; seams lie at 32k - 0.5, the texture's edges
    included, so the pattern is symmetric about both edges."""
    p = (t + 0.5) % PERIOD
    return min(p, PERIOD - p)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def add(a, b, k):
    return tuple(x + y * k for x, y in zip(a, b))


def panel(u, v):
    """The metal panel between the seams: a soft bevel lit from one side, darker towards the
    seams, with a band of sunset stripes on every other ring of panels."""
    pu = (u + 0.5) % PERIOD - PERIOD / 2      # -16..16 across the panel
    pv = (v + 0.5) % PERIOD - PERIOD / 2
    edge = max(abs(pu), abs(pv)) / (PERIOD / 2)
    light = 0.55 + 0.45 * math.cos(math.pi * min(1.0, edge) * 0.5) ** 2
    colour = mix(PANEL_DARK, PANEL_LIT, light * (0.7 + 0.3 * math.cos(pu / 5.0)))
    ring = int((v + 0.5) // PERIOD)
    if ring % 2 == 1 and abs(pv) < 9.5 and abs(pu) < 12.5:
        # Sunset stripes: horizontal bars that thin towards the bottom, as in the title sun.
        t = (pv + 9.5) / 19.0
        stripe = (pv + 9.5) % 6.5
        if stripe < 6.5 - 3.5 * t:
            colour = mix(SUN_TOP, SUN_BOTTOM, t)
            # Soft ends so the band reads as a glowing slot, not a sticker.
            fade = min(1.0, (12.5 - abs(pu)) / 3.0)
            colour = mix(PANEL_DARK, colour, fade)
    return colour


def texel_colour(u, v):
    du, dv = seam_distance(u), seam_distance(v)
    colour = panel(u, v)
    # Glows: a sharp core and a wide halo.
    rail = math.exp(-(du / 0.9) ** 2) + 0.35 * math.exp(-du / 3.0)
    ring = math.exp(-(dv / 0.9) ** 2) + 0.35 * math.exp(-dv / 3.0)
    colour = add(colour, RAIL, 0.8 * rail)
    colour = add(colour, RING, 0.8 * ring)
    cross = math.exp(-(du * du + dv * dv) / 6.0) + 0.25 * math.exp(-math.hypot(du, dv) / 4.0)
    colour = add(colour, HOT, cross)
    return colour


def render():
    """The texture as 6-bit RGB triples (floats), row by row."""
    image = []
    offsets = [(i + 0.5) / SUPERSAMPLE - 0.5 for i in range(SUPERSAMPLE)]
    for y in range(SIZE):
        for x in range(SIZE):
            acc = [0.0, 0.0, 0.0]
            for oy in offsets:
                for ox in offsets:
                    c = texel_colour(x + ox, y + oy)
                    for i in range(3):
                        acc[i] += min(63.0, c[i])
            n = SUPERSAMPLE * SUPERSAMPLE
            image.append(tuple(a / n for a in acc))
    return image


def median_cut(colours, count):
    """Splits the weighted colours (dict rgb -> weight) into at most `count` boxes, always the
    box with the widest channel range; returns each box's weighted mean, darkest first."""
    boxes = [sorted(colours.items())]
    while len(boxes) < count:
        best, best_range = None, 0
        for i, box in enumerate(boxes):
            if len(box) < 2:
                continue
            for ch in range(3):
                values = [c[ch] for c, _ in box]
                r = max(values) - min(values)
                if r > best_range:
                    best, best_range = (i, ch), r
        if best is None:
            break
        i, ch = best
        box = sorted(boxes[i], key=lambda cw: (cw[0][ch], cw[0]))
        total = sum(w for _, w in box)
        acc, cut = 0, 1
        for j, (_, w) in enumerate(box):
            acc += w
            if acc * 2 >= total:
                cut = max(1, min(len(box) - 1, j + 1))
                break
        boxes[i:i + 1] = [box[:cut], box[cut:]]
    palette = []
    for box in boxes:
        total = sum(w for _, w in box)
        palette.append(tuple(int(round(sum(c[ch] * w for c, w in box) / total)) for ch in range(3)))
    palette = sorted(set(palette), key=lambda c: (0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2], c))
    return palette


def quantise(image):
    """Indices 1..254 into a palette whose entry 0 is black (and 255 unused, black)."""
    rounded = [tuple(min(63, max(0, int(round(c)))) for c in px) for px in image]
    weights = {}
    for c in rounded:
        weights[c] = weights.get(c, 0) + 1
    colours = median_cut(weights, COLOURS)
    nearest = {}
    for c in weights:
        nearest[c] = min(range(len(colours)),
                         key=lambda i: sum((a - b) ** 2 for a, b in zip(c, colours[i])))
    palette = [(0, 0, 0)] + colours + [(0, 0, 0)] * (255 - len(colours))
    return [1 + nearest[c] for c in rounded], palette


def preview(texture, palette, path, depth_offset=1, angle_offset=1):
    """A view down the tunnel by the part's table rule, 2 x 2 pixels per cell."""
    pixels = [0] * (320 * 200)
    for r in range(100):
        for c in range(160):
            dx, dy = c - 80, r - 50
            d = math.hypot(dx, 1.12 * dy)
            if d < 16.7:
                continue
            depth = (round(5016 / d) + depth_offset) % 256
            angle = (round(128 - (128 / math.pi) * math.atan2(-1.05 * dy, dx)) + angle_offset) % 256
            ty = depth if depth < 128 else 255 - depth
            tx = angle if angle < 128 else 255 - angle
            colour = texture[ty * SIZE + tx]
            for yy in (0, 1):
                for xx in (0, 1):
                    pixels[(2 * r + yy) * 320 + 2 * c + xx] = colour
    write_indexed_png(path, 320, 200, pixels, palette)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    texture, palette = quantise(render())
    assert all(1 <= c <= 254 for c in texture)
    if len(argv) > 1 and argv[1] == "--preview":
        offsets = [int(a) for a in argv[3:5]] + [1, 1]
        preview(texture, palette, argv[2], offsets[0], offsets[1])
        return
    write_indexed_png(argv[1] if len(argv) > 1 else os.path.join(here, "tunnel_texture.png"),
                      SIZE, SIZE, texture, palette)


if __name__ == "__main__":
    main(sys.argv)
