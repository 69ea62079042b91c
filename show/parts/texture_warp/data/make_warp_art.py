#!/usr/bin/env python3
"""Draws the framed texture warp's art: ball.png, logo.png and texture.png.

The part shows, in the right half of the wide page, a glossy ball set in a square gilded frame
with filigree corners and cyan jewels, on a dark band, beside the show's logo (a striped sun
over a gridded floor behind chrome letters). While the part runs, a pattern of light streams
over the ball: each ball pixel either keeps its colour c or shows c + 128, the lighter copy of
the palette (half way to white), as a sphere lens looks it up in the texture.

- ball.png, 152 x 149, colours 0-127: the ball in its frame. The disc in which the warp draws
  is exactly the sphere table's (centre at picture pixel 77, row 74); inside it is the ball,
  outside it the frame.
- logo.png, 172 x 73, the same palette: the logo. Its left four columns lie over the ball
  picture's right four (the part draws it last), so they repeat the frame there.
- texture.png, 256 x 128, colours 0 and 128: caustic light, a network of bright cell borders.
  The lookup runs through the 16-bit address row * 256 + column, so the pattern is periodic
  in that address (a step off the right edge lands at the start of the next row, row 127 is
  followed by row 0): it tiles without a seam however the offset moves.

Both pictures are cut from one drawing of the whole 320 x 200 window, so that where they meet
they agree. Palette entries 83 (background) and 84 (the block behind the pictures) are the
colours the part fills the screen with.

Run: python3 make_warp_art.py [OUTDIR]   (writes the three PNGs beside this script by default)
Everything is procedural and seeded: the same run gives the same files.
"""
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "tools", "picture_pack"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "opening_picture", "data"))
from indexed_png import BAYER4, dither, write_indexed_png  # noqa: E402
import make_title  # noqa: E402  (the show's chrome lettering and small font)

W, H = 320, 200
BALL_X, BALL_Y, BALL_W, BALL_H = 0, 26, 152, 149
LOGO_X, LOGO_Y, LOGO_W, LOGO_H = 148, 60, 172, 73
CX, CY = 77, 100          # the sphere's centre in the window (table pixel 73, row 73)
RADIUS = 73
ASPECT = 1.2              # a pixel row is 1.2 pixel widths tall on a 4:3 screen

BACKGROUND, BAND = 83, 84


def lerp(a, b, t):
    return a + (b - a) * t


def ramp(keys, n):
    """n colours along piecewise linear keys [(t, (r, g, b)), ...], rounded to 6 bits."""
    out = []
    for i in range(n):
        t = i / (n - 1)
        for (t0, c0), (t1, c1) in zip(keys, keys[1:]):
            if t0 <= t <= t1:
                f = (t - t0) / (t1 - t0)
                out.append(tuple(int(round(lerp(c0[k], c1[k], f))) for k in range(3)))
                break
    return out


# --- palette ------------------------------------------------------------------------------
BODY = list(range(1, 45))       # the ball: indigo shadow, magenta, pink, peach, white highlight
RIM = list(range(45, 57))       # cyan: the ball's rim light and the frame's jewels
GOLD = list(range(57, 73))      # the frame's gilding
CHROME = list(range(85, 91))    # the logo's letters
SUN = list(range(91, 97))       # the logo's sun, top to bottom
FLOOR, GRID, GRID_FAR = 97, 98, 99
CYAN_TEXT, SHADOW = 100, 101

PALETTE = [(0, 0, 0)] * 128
for index, colour in zip(BODY, ramp([(0.0, (2, 1, 8)), (0.12, (6, 3, 20)), (0.28, (14, 5, 32)),
                                     (0.45, (28, 7, 42)), (0.6, (44, 10, 46)),
                                     (0.72, (56, 18, 44)), (0.82, (62, 32, 44)),
                                     (0.9, (63, 46, 48)), (0.96, (63, 57, 54)),
                                     (1.0, (63, 63, 62))], len(BODY))):
    PALETTE[index] = colour
for index, colour in zip(RIM, ramp([(0.0, (6, 4, 22)), (0.4, (12, 30, 50)), (0.8, (36, 58, 63)),
                                    (1.0, (56, 63, 63))], len(RIM))):
    PALETTE[index] = colour
for index, colour in zip(GOLD, ramp([(0.0, (4, 2, 1)), (0.3, (24, 14, 4)), (0.6, (50, 37, 12)),
                                     (0.8, (61, 52, 24)), (1.0, (63, 63, 56))], len(GOLD))):
    PALETTE[index] = colour
PALETTE[BACKGROUND] = (3, 1, 9)
PALETTE[BAND] = (9, 3, 19)
for index, colour in zip(CHROME, [(4, 8, 24), (8, 18, 40), (16, 34, 54), (28, 46, 60),
                                  (44, 56, 63), (63, 63, 63)]):
    PALETTE[index] = colour
for index, colour in zip(SUN, [(63, 60, 34), (63, 50, 24), (62, 36, 18), (58, 22, 26),
                               (50, 10, 34), (38, 6, 38)]):
    PALETTE[index] = colour
PALETTE[FLOOR] = (5, 2, 13)
PALETTE[GRID] = (44, 10, 46)
PALETTE[GRID_FAR] = (22, 6, 32)
PALETTE[CYAN_TEXT] = (22, 58, 63)
PALETTE[SHADOW] = (2, 1, 6)


def norm(v):
    length = math.sqrt(sum(c * c for c in v)) or 1.0
    return tuple(c / length for c in v)


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


LIGHT = norm((-0.55, -0.6, 0.6))
HALF = norm((LIGHT[0], LIGHT[1], LIGHT[2] + 1.0))
RIM_LIGHT = norm((0.7, 0.55, -0.2))


def nearest(rgb, candidates, x, y, spread):
    """The candidate entry nearest to rgb after an ordered dither offset of +-spread/2."""
    offset = (BAYER4[y & 3][x & 3] + 0.5) / 16 - 0.5
    target = [c + offset * spread for c in rgb]
    best, best_d = candidates[0], 1e18
    for index in candidates:
        p = PALETTE[index]
        d = 2 * (p[0] - target[0]) ** 2 + 4 * (p[1] - target[1]) ** 2 + 3 * (p[2] - target[2]) ** 2
        if d < best_d:
            best, best_d = index, d
    return best


def ramp_colour(entries, t):
    """The colour at t (0..1) along the palette entries, interpolated."""
    t = max(0.0, min(1.0, t)) * (len(entries) - 1)
    i = min(int(t), len(entries) - 2)
    f = t - i
    a, b = PALETTE[entries[i]], PALETTE[entries[i + 1]]
    return tuple(lerp(a[k], b[k], f) for k in range(3))


# --- the ball -----------------------------------------------------------------------------


def in_disc(x, y):
    """The sphere table's disc, exactly: depth squared above 64."""
    dx, dy = x - CX, y - CY
    return RADIUS * RADIUS - dx * dx - dy * dy > 64


def ball_colour(x, y):
    """The glossy ball at a window pixel inside the disc, as RGB in 6-bit units."""
    total = [0.0, 0.0, 0.0]
    samples = 0
    for sy in (0.25, 0.75):
        for sx in (0.25, 0.75):
            dx, dy = x + sx - 0.5 - CX, y + sy - 0.5 - CY
            z2 = RADIUS * RADIUS - dx * dx - dy * dy
            z = math.sqrt(max(z2, 1.0))
            n = norm((dx, dy, z))
            diffuse = max(0.0, (dot(n, LIGHT) + 0.25) / 1.25)
            specular = max(0.0, dot(n, HALF)) ** 60
            sheen = max(0.0, dot(n, HALF)) ** 8
            fresnel = (1.0 - n[2]) ** 2.5
            rim = fresnel * max(0.0, dot(n, RIM_LIGHT) + 0.35)
            body = ramp_colour(BODY, 0.07 + 0.62 * diffuse ** 1.2 + 0.12 * sheen)
            cyan = ramp_colour(RIM, min(1.0, 0.45 + 0.6 * rim))
            k = min(0.85, rim * 1.6)
            colour = [lerp(body[i], cyan[i], k) for i in range(3)]
            colour = [lerp(colour[i], 63.0, min(1.0, specular * 1.4)) for i in range(3)]
            for i in range(3):
                total[i] += colour[i]
            samples += 1
    return [c / samples for c in total]


# --- the frame ----------------------------------------------------------------------------
# A height field over the picture outside the disc: a round moulding hugging the ball, a
# bevelled outer border, and in each corner a jewel ringed by gilded scrollwork, all raised
# over a recessed field of dark lacquer.

def spiral(cx, cy, r0, r1, a0, a1, steps=24):
    """Points of a spiral in display units (y grows down), radius r0 at angle a0 to r1 at a1."""
    pts = []
    for i in range(steps + 1):
        f = i / steps
        a = math.radians(lerp(a0, a1, f))
        r = lerp(r0, r1, f)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def corner_strokes():
    """Scrollwork of the top-left corner in display units from the corner: (polyline, radius)."""
    jx, jy = 14.0, 14.0
    strokes = []
    # Two C-scrolls running from the jewel along the top and the left edge, curling inwards.
    strokes.append((spiral(jx + 15, jy - 4, 9.5, 2.5, 200, 520), 1.25))
    strokes.append((spiral(jx - 4, jy + 15, 9.5, 2.5, 250, -70), 1.25))
    # Leaves between them, pointing at the ball.
    for angle in (45, 20, 70):
        a = math.radians(angle)
        length = 13 if angle == 45 else 9
        strokes.append(([(jx + 7 * math.cos(a), jy + 7 * math.sin(a)),
                         (jx + (7 + length) * math.cos(a), jy + (7 + length) * math.sin(a))],
                        1.6 if angle == 45 else 1.2))
    # Tendrils along the edges towards the middle of each side.
    strokes.append(([(jx + 24, 3.6), (jx + 38, 3.6), (jx + 46, 5.2)], 0.9))
    strokes.append(([(3.6, jy + 24), (3.6, jy + 38), (5.2, jy + 46)], 0.9))
    return (jx, jy), strokes


JEWEL, STROKES = corner_strokes()
JEWEL_RADIUS = 5.6


def corner_local(x, y):
    """A picture pixel's position in display units from its nearest corner, mirrored so that
    every corner reads as the top-left one."""
    px, py = x + 0.5, (y + 0.5)
    lx = px if px < BALL_W / 2 else BALL_W - px
    ly = py if py < BALL_H / 2 + 0.5 else BALL_H - py
    return lx, ly * ASPECT


def frame_height(x, y):
    """Height of the frame at a picture pixel (0 = the recessed field) and the material."""
    # The moulding round the ball: a rounded bead just outside the disc.
    wx, wy = x + BALL_X + 0.5, y + BALL_Y + 0.5
    r = math.hypot(wx - CX, wy - CY)
    h, material = 0.0, "field"
    bead = (r - 72.4) / 6.0
    if 0.0 <= bead <= 1.0:
        h, material = 2.2 * math.sqrt(max(0.0, 1 - (2 * bead - 1) ** 2)) + 0.6, "gold"
    # The outer border: bevelled, 3 pixels wide at the sides and 2 rows at top and bottom.
    edge = min((x + 0.5) / 3.0, (BALL_W - x - 0.5) / 3.0, (y + 0.5) / 2.0, (BALL_H - y - 0.5) / 2.0)
    if edge < 1.0:
        border = 2.4 * math.sqrt(max(0.0, 1 - (1 - edge) ** 2)) + 0.4
        if border > h:
            h, material = border, "gold"
    lx, ly = corner_local(x, y)
    d_jewel = math.hypot(lx - JEWEL[0], ly - JEWEL[1])
    if d_jewel < JEWEL_RADIUS:
        e = d_jewel / JEWEL_RADIUS
        return 3.0 + 2.0 * math.sqrt(1 - e * e), "jewel"
    if d_jewel < JEWEL_RADIUS + 2.2:  # the jewel's gold setting
        e = (d_jewel - JEWEL_RADIUS) / 2.2
        h2 = 2.8 * math.sqrt(max(0.0, 1 - (2 * e - 1) ** 2)) + 0.8
        if h2 > h:
            h, material = h2, "gold"
    for points, radius in STROKES:
        d = min(make_title.segment_distance(lx, ly, a, b)[0]
                for a, b in zip(points, points[1:]))
        if d < radius:
            e = d / radius
            h2 = 1.8 * math.sqrt(1 - e * e) + 0.5
            if h2 > h:
                h, material = h2, "gold"
    return h, material


def frame_picture():
    """Frame colours for every picture pixel outside the disc (None inside)."""
    heights = {}
    for y in range(-1, BALL_H + 1):
        for x in range(-1, BALL_W + 1):
            heights[(x, y)] = frame_height(x, y)
    out = {}
    for y in range(BALL_H):
        for x in range(BALL_W):
            if in_disc(x + BALL_X, y + BALL_Y):
                continue
            h, material = heights[(x, y)]
            gx = (heights[(x + 1, y)][0] - heights[(x - 1, y)][0]) / 2
            gy = (heights[(x, y + 1)][0] - heights[(x, y - 1)][0]) / (2 * ASPECT)
            n = norm((-gx, -gy, 1.0))
            diffuse = max(0.0, dot(n, LIGHT))
            specular = max(0.0, dot(n, HALF)) ** 24
            # Raised work to the upper left casts a shadow on what lies lower.
            shade = max(0.0, heights[(x - 1, y - 1)][0] - h - 0.6)
            if material == "jewel":
                t = 0.15 + 0.55 * diffuse + 0.6 * specular
                out[(x, y)] = dither(t * (len(RIM) - 1), x, y)
                out[(x, y)] = RIM[max(0, min(len(RIM) - 1, out[(x, y)]))]
            elif material == "gold":
                t = 0.12 + 0.62 * diffuse ** 1.5 + 0.5 * specular - 0.15 * shade
                out[(x, y)] = GOLD[max(0, min(len(GOLD) - 1, dither(t * (len(GOLD) - 1), x, y)))]
            else:
                # The recessed field: dark lacquer with a faint sheen, darker in shadow.
                t = 0.1 + 0.12 * diffuse - 0.08 * min(1.0, shade)
                out[(x, y)] = BODY[max(0, dither(t * 12, x, y))]
            # A dark line where raised gold meets the field keeps the scrollwork crisp.
            if material == "field" and any(
                    heights[(x + ox, y + oy)][1] != "field" for ox, oy in ((1, 0), (0, 1))):
                out[(x, y)] = 0
    return out


# --- the logo -----------------------------------------------------------------------------
LOGO_SUN = (88.0, 47.0, 37.0)  # centre x, horizon row, radius in pixels across
HORIZON = 47


def logo_sun(x, y):
    cx, cy, r = LOGO_SUN
    d = math.hypot(x + 0.5 - cx, (y + 0.5 - cy) * ASPECT)
    if d > r or y >= HORIZON:
        return None
    # Gaps that widen towards the horizon.
    top = cy - r / ASPECT
    f = (y - top) / (cy - top)
    if f > 0.45:
        k = (f - 0.45) / 0.55
        if ((y - top) % 5) < 0.5 + 2.2 * k:
            return None
    return SUN[max(0, min(len(SUN) - 1, dither(f * (len(SUN) - 1) * 1.05, x, y)))]


def logo_floor(x, y):
    """The gridded floor below the horizon, fading into the band at the sides."""
    depth = (y - HORIZON + 0.5) / (LOGO_H - HORIZON)
    vx = LOGO_SUN[0]
    if abs(x + 0.5 - vx) > 44 + 60 * depth:  # a floor that widens towards the viewer
        return None
    colour = FLOOR
    z = 1.0 / max(depth, 1e-3)
    z_next = 1.0 / ((y + 1 - HORIZON + 0.5) / (LOGO_H - HORIZON))
    if int(z / 0.7) != int(z_next / 0.7):
        colour = GRID if depth > 0.3 else GRID_FAR
    u = (x + 0.5 - vx) / (depth * 22.0)
    if abs(u - round(u)) < 0.5 / (depth * 22.0) + 0.01:
        colour = GRID if depth > 0.3 else GRID_FAR
    # The sun's reflection: short streaks under it on every other row.
    if y % 2 == 0 and abs(x + 0.5 - vx) < LOGO_SUN[2] * (0.8 - 0.5 * depth) * (0.6 + 0.4 * math.sin(y * 1.7)):
        colour = SUN[1] if depth < 0.3 else SUN[3]
    return colour


def draw_logo(img):
    """Draws the logo into the window image at its place (over the band)."""
    for y in range(LOGO_H):
        for x in range(4, LOGO_W):
            c = logo_sun(x, y)
            if c is None and y >= HORIZON:
                c = logo_floor(x, y)
            if c is not None:
                img[(y + LOGO_Y) * W + x + LOGO_X] = c
    # The name in chrome: bevelled letters with a black outline and a drop shadow, sampled
    # 3 x 3 per pixel for their small size.
    scale = 2.9
    top = 42.0
    segments, width = make_title.title_segments("PLONDERIJK", 0, top, scale)
    left = (LOGO_W + 4 - width) / 2
    segments = [((a[0] + left, a[1]), (b[0] + left, b[1])) for a, b in segments]
    radius = 0.78 * scale
    glyph_top, glyph_bottom = top - radius, top + 6 * scale + radius
    light = norm((-0.55, -0.75, 0.37))
    for y in range(int(glyph_top) - 3, int(glyph_bottom) + 5):
        for x in range(6, LOGO_W):
            hit = 0
            value = 0.0
            for sy in (1 / 6, 0.5, 5 / 6):
                for sx in (1 / 6, 0.5, 5 / 6):
                    d, vx, vy = make_title.nearest_stroke(x + sx, y + sy, segments)
                    if d < radius:
                        e = d / radius
                        h = math.sqrt(max(0.0, 1 - e ** 4))
                        nx, ny = (vx / d * e, vy / d * e) if d > 1e-6 else (0.0, 0.0)
                        n = norm((nx, ny, h))
                        lambert = max(0.0, dot(n, light))
                        t = (y + sy - glyph_top) / (glyph_bottom - glyph_top)
                        # Sky above the horizon line across the middle, ground below.
                        chrome = 5.0 - 4.6 * t / 0.55 if t < 0.55 else 0.6 + 2.6 * (t - 0.55) / 0.45
                        value += chrome * 0.75 + lambert * 1.7 - 0.55
                        hit += 1
            at = (y + LOGO_Y) * W + x + LOGO_X
            if hit >= 5:
                img[at] = CHROME[max(0, min(len(CHROME) - 1, dither(value / hit, x, y)))]
            elif make_title.nearest_stroke(x + 0.5, y + 0.5, segments)[0] < radius + 1.3:
                img[at] = 0
            elif make_title.nearest_stroke(x + 0.5 - 2, y + 0.5 - 2, segments)[0] < radius + 0.8:
                img[at] = SHADOW if img[at] in (BAND, FLOOR) else 0
    # The group's name above, in the title's small letters.
    text = "QUARNELVIST"
    x0 = LOGO_X + (LOGO_W + 4 - (len(text) * 8 - 2)) // 2
    for i, ch in enumerate(text):
        for row, bits in enumerate(make_title.SMALL[ch]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    for dy in (0, 1):
                        x, y = x0 + i * 8 + col, LOGO_Y + 1 + row * 2 + dy
                        img[(y + 2) * W + x + 1] = SHADOW
                        img[y * W + x] = CYAN_TEXT


# --- the texture --------------------------------------------------------------------------
TEX_W, TEX_H = 256, 128
PERIOD = TEX_W * TEX_H  # the lookup's address space: row * 256 + column, mod 32768


def address_delta(a, b):
    """The shortest step from address b to a as (columns, rows), across the wrap."""
    d = (a - b) % PERIOD
    if d > PERIOD // 2:
        d -= PERIOD
    rows = round(d / TEX_W)
    return d - rows * TEX_W, rows


def texture():
    """Caustic light: the borders between cells around seeded points, wavy and of varying
    width, measured in the lookup's address space so that the pattern wraps with it. The
    sphere lens magnifies the middle of the ball about nine times, so the cells are small
    (about 12 texels) and the borders one to three texels wide."""
    rng = random.Random(1995)
    # Points on a jittered grid of 20 x 11 cells, so that the cells come out evenly sized.
    points = []
    for j in range(11):
        for i in range(20):
            x = (i + 0.5 + rng.uniform(-0.38, 0.38)) * TEX_W / 20
            y = (j + 0.5 + rng.uniform(-0.38, 0.38)) * TEX_H / 11
            points.append(int(y) * TEX_W + int(x))
    pixels = []
    for y in range(TEX_H):
        for x in range(TEX_W):
            a = y * TEX_W + x
            # A gentle warp of the point looked at, periodic in the address.
            phase = 2 * math.pi * a / PERIOD
            wx = 1.4 * math.sin(2 * math.pi * y * 3 / TEX_H + 5 * phase)
            wy = 1.1 * math.sin(2 * math.pi * x * 2 / TEX_W + 3 * phase)
            f1 = f2 = 1e9
            for p in points:
                dx, dy = address_delta(a, p)
                if abs(dx) > 40 or abs(dy) > 30:
                    continue
                d = math.hypot(dx + wx, (dy + wy) * ASPECT)
                if d < f1:
                    f1, f2 = d, f1
                elif d < f2:
                    f2 = d
            width = 1.5 + 0.7 * math.sin(7 * phase + f1 * 0.4)
            pixels.append(128 if f2 - f1 < width else 0)
    return pixels


def texture_palette():
    palette = [(0, 0, 0)] * 256
    palette[128] = (63, 63, 63)
    return palette


# --- composition --------------------------------------------------------------------------


def window():
    img = [BACKGROUND] * (W * H)
    for y in range(26, 175):
        for x in range(80, 320):  # byte 100 of the wide row is window pixel 80
            img[y * W + x] = BAND
    frame = frame_picture()
    for y in range(BALL_H):
        for x in range(BALL_W):
            wx, wy = x + BALL_X, y + BALL_Y
            if (x, y) in frame:
                c = frame[(x, y)]
            else:
                c = nearest(ball_colour(wx, wy), BODY + RIM, wx, wy, 3.0)
            img[wy * W + wx] = c
    draw_logo(img)
    return img


def crop(img, left, top, width, height):
    return [img[(top + y) * W + left + x] for y in range(height) for x in range(width)]


def main(outdir):
    img = window()
    ball = crop(img, BALL_X, BALL_Y, BALL_W, BALL_H)
    logo = crop(img, LOGO_X, LOGO_Y, LOGO_W, LOGO_H)
    assert all(c < 128 for c in ball + logo)
    write_indexed_png(os.path.join(outdir, "ball.png"), BALL_W, BALL_H, ball, PALETTE)
    write_indexed_png(os.path.join(outdir, "logo.png"), LOGO_W, LOGO_H, logo, PALETTE)
    write_indexed_png(os.path.join(outdir, "texture.png"), TEX_W, TEX_H, texture(),
                      texture_palette())


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else HERE)
