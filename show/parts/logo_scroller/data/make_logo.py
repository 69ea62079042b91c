#!/usr/bin/env python3
"""Draws the logo sprite sheet: logo_sheet.png, 288 x 99, 12 frames of 72 x 33 in 16 colours.

The figure is the group's flag-bearer: a small person in a blue jacket carrying a red banner
with a golden "Q" on a pole over the shoulder, walking to the right. Frames:

  0, 1   walking, the banner streaming behind
  2, 3   a skip: both feet off the ground, then landing
  4, 5   walking with the banner held high
  6, 7   swinging the banner forward and back
  8      standing still, the pole planted upright
  9, 10  the pole planted, waving with the free hand (hand up, hand over)
  11     empty

Every frame keeps its two leftmost columns background, so that a frame drawn two columns
further right covers the one before. Each limb is a tapered capsule and the head a sphere,
lit from the upper left and drawn with 4 x 4 samples per pixel into the colour ramps.

Run: python3 make_logo.py [out.png]   (writes logo_sheet.png beside this script by default)
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..",
                                "tools", "picture_pack"))
from indexed_png import write_indexed_png  # noqa: E402

FW, FH = 72, 33

PALETTE = [
    (0, 0, 0),     # 0 background (black)
    (5, 5, 12),    # 1 deepest shade of every material
    (30, 15, 10),  # 2 skin, shadow
    (50, 32, 22),  # 3 skin
    (62, 46, 34),  # 4 skin, light
    (5, 12, 30),   # 5 jacket, shadow
    (10, 26, 52),  # 6 jacket
    (26, 46, 63),  # 7 jacket, light
    (16, 9, 22),   # 8 trousers and hair, shadow
    (32, 20, 40),  # 9 trousers and hair
    (36, 5, 9),    # 10 banner, shadow
    (56, 12, 14),  # 11 banner
    (63, 30, 22),  # 12 banner, light
    (40, 28, 6),   # 13 gold, shadow: pole, emblem
    (63, 52, 18),  # 14 gold
    (63, 63, 58),  # 15 white: eye, shoes' highlights
]

RAMPS = {
    "skin": [1, 2, 3, 4],
    "jacket": [1, 5, 6, 7],
    "dark": [1, 8, 9, 9],
    "banner": [1, 10, 11, 12],
    "gold": [1, 13, 14, 14],
    "white": [1, 15, 15, 15],
}

LIGHT = (-0.5, -0.65, 0.58)


def norm3(v):
    length = math.sqrt(sum(c * c for c in v)) or 1.0
    return tuple(c / length for c in v)


LIGHT = norm3(LIGHT)


class Capsule:
    """A tapered stroke from a (radius ra) to b (radius rb)."""

    def __init__(self, a, b, ra, rb, material):
        self.a, self.b, self.ra, self.rb, self.material = a, b, ra, rb, material
        r = max(ra, rb)
        self.box = (min(a[0], b[0]) - r, min(a[1], b[1]) - r, max(a[0], b[0]) + r,
                    max(a[1], b[1]) + r)

    def sample(self, x, y):
        ax, ay = self.a
        dx, dy = self.b[0] - ax, self.b[1] - ay
        length2 = dx * dx + dy * dy
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        qx, qy = ax + t * dx, ay + t * dy
        r = self.ra + (self.rb - self.ra) * t
        ox, oy = x - qx, y - qy
        d = math.hypot(ox, oy)
        if d > r:
            return None
        nz = math.sqrt(max(0.0, r * r - d * d))
        return self.material, norm3((ox, oy, nz))


class Sphere(Capsule):
    def __init__(self, c, r, material):
        super().__init__(c, c, r, r, material)


class Cloth:
    """The banner: a rectangle hanging from the pole top, rippling along its length."""

    def __init__(self, top, length, height, phase, amplitude, angle):
        self.top, self.length, self.height = top, length, height
        self.phase, self.amplitude, self.angle = phase, amplitude, angle
        self.material = "banner"
        self.box = (top[0] - length - 4, top[1] - 6, top[0] + 6, top[1] + height + 8)

    def sample(self, x, y):
        # u runs away from the pole (0..1), v down the cloth (0..1).
        ux, uy = -math.cos(self.angle), math.sin(self.angle)
        rx, ry = x - self.top[0], y - self.top[1]
        along = rx * ux + ry * uy
        u = along / self.length
        if not 0.0 <= u <= 1.0:
            return None
        wave = self.amplitude * u * math.sin(self.phase + u * 5.0)
        across = rx * uy - ry * ux - wave
        # The free end narrows a little and is cut in a swallowtail.
        h = self.height * (1.0 - 0.18 * u)
        v = across / h
        notch = 0.5 - abs(v - 0.5)
        if not 0.0 <= v <= 1.0 or (u > 0.86 and notch > (1.0 - u) * 3.2):
            return None
        slope = self.amplitude * math.cos(self.phase + u * 5.0) * 5.0 / self.length * (0.3 + u)
        normal = norm3((slope * 0.9, -slope * 0.4, 1.0))
        emblem = self.emblem(u, v)
        return ("gold" if emblem else "banner"), normal

    @staticmethod
    def emblem(u, v):
        # A "Q": a ring with a tail, near the pole.
        cu, cv = 0.33, 0.48
        du, dv = (u - cu) * 2.3, (v - cv)
        r = math.hypot(du, dv)
        if 0.2 < r < 0.34:
            return True
        return 0.05 < du < 0.28 and abs(dv - du - 0.02) < 0.07 and dv > 0.05


def shade(material, normal, coverage):
    lambert = max(0.0, sum(n * l for n, l in zip(normal, LIGHT)))
    value = (0.25 + 0.85 * lambert) * coverage
    ramp = RAMPS[material]
    if coverage < 0.3:
        return 0
    index = 1 + int(min(2.999, value * 3.0))
    if value < 0.16:
        index = 0
    return ramp[index]


def limb(points, radii, material):
    return [Capsule(points[i], points[i + 1], radii[i], radii[i + 1], material)
            for i in range(len(points) - 1)]


def polar(origin, angle_deg, length):
    a = math.radians(angle_deg)
    return (origin[0] + length * math.sin(a), origin[1] + length * math.cos(a))


def figure(pose):
    """Primitives back to front for one pose (angles in degrees from straight down)."""
    bx = pose.get("x", 50.0)
    hip_y = 19.5 - pose.get("lift", 0.0)
    hip = (bx, hip_y)
    lean = pose.get("lean", 6.0)
    neck = polar(hip, 180 + lean, 8.6)
    shoulder = (neck[0] - 0.5, neck[1] + 1.8)
    head = polar(neck, 180 + lean * 0.5 + pose.get("nod", 0.0), 4.4)
    prims = []

    def leg(thigh, shin):
        knee = polar(hip, thigh, 6.2)
        ankle = polar(knee, shin, 6.0)
        toe = (ankle[0] + 3.0, ankle[1] + 0.3)
        return limb([hip, knee, ankle], [2.6, 2.1, 1.8], "dark") + \
            [Capsule(ankle, toe, 1.7, 1.3, "jacket")]

    def arm(upper, lower, material="jacket"):
        elbow = polar(shoulder, upper, 5.0)
        hand = polar(elbow, lower, 4.6)
        return limb([shoulder, elbow, hand], [2.0, 1.8, 1.5], material) + \
            [Sphere(hand, 1.4, "skin")], hand

    # The pole and banner behind everything but the hand that holds it. Positive angles lean
    # the pole back (its top to the left, behind the figure); its top stays inside the frame.
    grip = pose["grip"]
    pole_angle = math.radians(pose["pole"])
    reach = min(17.0, (grip[1] - 1.5) / math.cos(pole_angle))
    top = (grip[0] - reach * math.sin(pole_angle), grip[1] - reach * math.cos(pole_angle))
    bottom = (grip[0] + 5 * math.sin(pole_angle), grip[1] + 5 * math.cos(pole_angle))
    if pose.get("planted"):
        bottom = (grip[0], 32.0)
        top = (grip[0], 1.5)
    prims.append(Cloth((top[0] - 0.6, top[1] + 0.8), pose.get("banner_len", 22.0), 10.0,
                       pose["wave"], pose.get("amp", 2.2), pose.get("banner_tilt", 0.1)))
    prims.append(Capsule(bottom, top, 0.8, 0.8, "gold"))
    prims.append(Sphere(top, 1.3, "gold"))

    back_hand_holds = pose.get("pole_hand") == "back"
    if back_hand_holds:
        elbow = polar(shoulder, pose["back_arm"][0], 5.0)
        prims += limb([shoulder, elbow, grip], [2.0, 1.8, 1.5], "jacket")
        prims.append(Sphere(grip, 1.5, "skin"))
    else:
        back_arm, _ = arm(*pose["back_arm"])
        prims += back_arm
    prims += leg(*pose["back_leg"])
    prims += [Capsule(hip, neck, 3.9, 4.3, "jacket")]
    prims += leg(*pose["front_leg"])
    # Head: face, hair on the back and the top, an eye.
    prims.append(Sphere(head, 4.4, "skin"))
    prims.append(Capsule((head[0] - 2.6, head[1] - 0.8), (head[0] + 0.6, head[1] - 3.4), 2.4, 1.6, "dark"))
    prims.append(Sphere((head[0] + 2.3, head[1] - 0.3), 0.6, "white"))
    if back_hand_holds:
        front_arm, _ = arm(*pose["front_arm"])
        prims += front_arm
    else:
        prims += limb([shoulder, polar(shoulder, pose["front_arm"][0], 5.0), grip],
                      [2.1, 1.8, 1.5], "jacket")
        prims.append(Sphere(grip, 1.5, "skin"))
    return prims


def render(prims, samples=4):
    frame = [0] * (FW * FH)
    for y in range(FH):
        for x in range(2, FW):  # the two leftmost columns stay background
            hits = {}
            count = 0
            normal_sum = {}
            for sy in range(samples):
                for sx in range(samples):
                    px = x + (sx + 0.5) / samples
                    py = y + (sy + 0.5) / samples
                    top = None
                    for prim in prims:
                        bx0, by0, bx1, by1 = prim.box
                        if px < bx0 or px > bx1 or py < by0 or py > by1:
                            continue
                        s = prim.sample(px, py)
                        if s is not None:
                            top = s
                    if top is None:
                        continue
                    count += 1
                    material, normal = top
                    hits[material] = hits.get(material, 0) + 1
                    acc = normal_sum.setdefault(material, [0.0, 0.0, 0.0])
                    for i in range(3):
                        acc[i] += normal[i]
            if count == 0:
                continue
            material = max(hits, key=hits.get)
            normal = norm3(normal_sum[material])
            frame[y * FW + x] = shade(material, normal, count / samples ** 2)
    return frame


# Poses: legs (thigh, shin) and arms (upper, lower) in degrees from straight down, positive
# swinging forward (to the right).
STRIDE_A = dict(back_leg=(-24, -38), front_leg=(26, 8), back_arm=(30, 70))
STRIDE_B = dict(back_leg=(20, -28), front_leg=(-16, -4), back_arm=(-28, -10), lift=0.6)
WALK_GRIP = (55.5, 15.5)

POSES = [
    dict(STRIDE_A, front_arm=(40,), grip=WALK_GRIP, pole=38, wave=0.0),
    dict(STRIDE_B, front_arm=(40,), grip=WALK_GRIP, pole=36, wave=2.2),
    # Skip: up with the knees bent, then landing with the knees giving.
    dict(back_leg=(-10, -70), front_leg=(40, -20), back_arm=(120, 150), lift=3.0, lean=9,
         front_arm=(60,), grip=(56.5, 12.5), pole=30, wave=0.9, amp=3.0),
    dict(back_leg=(-22, -30), front_leg=(24, -14), back_arm=(70, 100), lift=-1.0, lean=4,
         front_arm=(45,), grip=(56.0, 15.0), pole=42, wave=3.2, amp=3.0),
    # Marching: a longer stride, the free arm swung high, the banner streaming hard.
    dict(back_leg=(-32, -44), front_leg=(34, 12), back_arm=(-60, -20), front_arm=(40,),
         grip=WALK_GRIP, pole=44, wave=1.4, amp=3.4, banner_tilt=0.2, lean=8),
    dict(back_leg=(28, -30), front_leg=(-24, -6), back_arm=(70, 120), front_arm=(40,),
         grip=WALK_GRIP, pole=40, wave=3.6, amp=3.4, banner_tilt=0.2, lift=0.8, lean=8),
    # Swinging the banner forward and back over the head.
    dict(STRIDE_A, front_arm=(110,), grip=(57.5, 10.5), pole=8, wave=0.5, amp=3.2,
         banner_tilt=-0.15),
    dict(STRIDE_B, front_arm=(60,), grip=(55.0, 15.0), pole=58, wave=2.6, amp=3.2,
         banner_tilt=0.45),
    # Standing, the pole planted behind; the free hand at the side.
    dict(back_leg=(-3, -3), front_leg=(4, 2), back_arm=(-40,), pole_hand="back",
         grip=(44.5, 17.0), planted=True, pole=0, front_arm=(12, 4), lean=1, wave=1.0,
         amp=1.2, banner_tilt=0.0),
    # Waving with the free hand: the forearm swings out and in.
    dict(back_leg=(-3, -3), front_leg=(4, 2), back_arm=(-40,), pole_hand="back",
         grip=(44.5, 17.0), planted=True, pole=0, front_arm=(55, 110), lean=0, nod=-6,
         wave=2.0, amp=1.4, banner_tilt=0.0),
    dict(back_leg=(-3, -3), front_leg=(4, 2), back_arm=(-40,), pole_hand="back",
         grip=(44.5, 17.0), planted=True, pole=0, front_arm=(88, 158), lean=0, nod=-6,
         wave=3.0, amp=1.4, banner_tilt=0.0),
]


def main(path):
    sheet = [0] * (4 * FW * 3 * FH)
    for f, pose in enumerate(POSES):
        frame = render(figure(pose))
        ox, oy = (f % 4) * FW, (f // 4) * FH
        for y in range(FH):
            for x in range(FW):
                sheet[(oy + y) * 4 * FW + ox + x] = frame[y * FW + x]
    write_indexed_png(path, 4 * FW, 3 * FH, sheet, PALETTE)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else
         os.path.join(os.path.dirname(os.path.abspath(__file__)), "logo_sheet.png"))
