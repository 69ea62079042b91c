"""Shapes the art generators of the show's parts share, with the standard library only."""
import random


def ridge(seed, base, roughness, left, right, points=64):
    """Mountain heights by midpoint displacement, one per column in [left, right).

    base: the heights at the two ends; roughness: the first displacement's range, which
    shrinks by 0.55 at each halving; points: the number of segments before interpolation."""
    rng = random.Random(seed)
    n = points
    heights = [0.0] * (n + 1)
    heights[0], heights[n] = base[0], base[1]
    step, amp = n, roughness
    while step > 1:
        half = step // 2
        for i in range(half, n, step):
            heights[i] = (heights[i - half] + heights[i + half]) / 2 + rng.uniform(-amp, amp)
        step, amp = half, amp * 0.55
    out = {}
    for x in range(left, right):
        t = (x - left) / (right - left) * n
        i = min(int(t), n - 1)
        out[x] = heights[i] + (heights[i + 1] - heights[i]) * (t - i)
    return out
