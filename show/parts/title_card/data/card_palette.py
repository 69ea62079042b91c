"""The title card palette: 98 entries of 6-bit red, green, blue, shared by the card panel, the
card font and the credits font (the credits keep the card's palette in the DAC).

  0        the card's background, a deep plum
  1 - 24   night sky, from near-black blue at the top to a warm magenta haze at the horizon
  25 - 42  the sun, from pale yellow at its top to hot pink at its base
  43 - 50  mountains: shadowed slopes and sun-lit rims
  51 - 58  the sea floor below the horizon, dark at the front
  59 - 68  the neon grid, dim in the distance and bright near the viewer
  69       near-black violet: silhouettes in the panel, the letters' drop shadow
  70 - 85  chrome, from deep navy to white (the panel's pillar)
  86 - 90  stars
  91 - 94  the neon tube beside the pillar
  95 - 97  the letters' chrome: deep blue, sky blue, white
"""

BACKGROUND = 0
SKY = list(range(1, 25))
SUN = list(range(25, 43))
MOUNTAIN = list(range(43, 51))
FLOOR = list(range(51, 59))
GRID = list(range(59, 69))
SHADOW = 69
CHROME = list(range(70, 86))
STARS = list(range(86, 91))
NEON = list(range(91, 95))
LETTER_DARK, LETTER_MID, LETTER_LIGHT = 95, 96, 97


def _ramp(stops, count):
    """count colours along a polyline of (r, g, b) stops, evenly spaced, rounded to 6 bits."""
    out = []
    for i in range(count):
        t = i / (count - 1) * (len(stops) - 1)
        k = min(int(t), len(stops) - 2)
        f = t - k
        a, b = stops[k], stops[k + 1]
        out.append(tuple(int(round(a[c] + (b[c] - a[c]) * f)) for c in range(3)))
    return out


def build_palette():
    palette = [(18, 0, 8)]
    palette += _ramp([(1, 1, 8), (6, 2, 20), (16, 4, 32), (32, 6, 40), (50, 10, 42),
                      (60, 20, 40)], len(SKY))
    palette += _ramp([(63, 62, 30), (63, 52, 20), (63, 38, 16), (62, 24, 24), (58, 12, 38)],
                     len(SUN))
    palette += _ramp([(4, 1, 12), (9, 3, 20), (15, 5, 28), (24, 7, 36), (40, 10, 44)],
                     len(MOUNTAIN))
    palette += _ramp([(16, 2, 26), (9, 1, 18), (4, 0, 10)], len(FLOOR))
    palette += _ramp([(22, 4, 34), (40, 8, 50), (56, 16, 60), (63, 40, 63)], len(GRID))
    palette.append((5, 0, 9))
    palette += _ramp([(2, 4, 16), (8, 16, 36), (20, 36, 56), (44, 56, 63), (63, 63, 63)],
                     len(CHROME))
    palette += _ramp([(24, 20, 40), (63, 63, 63)], len(STARS))
    palette += _ramp([(30, 2, 30), (63, 30, 60)], len(NEON))
    palette += [(10, 18, 42), (34, 50, 63), (63, 63, 63)]
    assert len(palette) == 98
    assert all(0 <= v <= 63 for rgb in palette for v in rgb)
    return palette


PALETTE = build_palette()
