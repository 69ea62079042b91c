#!/usr/bin/env python3
"""Writes small MOD modules (and an MTM header) as seeds for the module and player fuzzers."""
import os
import struct
import sys


def mod(tag, channels, headers=31, orders=(0, 1), cells=(), samples=((64, 0, 64, 0, 1),)):
    out = bytearray(b"seed song".ljust(20, b"\0"))
    for i in range(headers):
        length, fine, vol, ls, ll = samples[i] if i < len(samples) else (0, 0, 0, 0, 1)
        out += b"sample".ljust(22, b"\0") + struct.pack(">HBBHH", length, fine, vol, ls, ll)
    out += b"\0" * (950 - len(out))
    out += bytes([len(orders), 127]) + bytes(orders).ljust(128, b"\0") + tag
    patterns = max(orders) + 1
    data = bytearray(patterns * channels * 256)
    for pattern, row, channel, sample, period, effect, param in cells:
        at = (pattern * 64 + row) * channels * 4 + channel * 4
        data[at:at + 4] = bytes([(sample & 0xF0) | (period >> 8), period & 0xFF,
                                 ((sample & 0xF) << 4) | effect, param])
    out += data
    for length, *_ in samples:
        out += bytes((i * 37) & 0xFF for i in range(2 * length))
    return bytes(out)


def main(folder):
    effects = [(0, r, r % 4, 1, 428 - r, r % 16, (r * 17) & 0xFF) for r in range(64)]
    seeds = {
        "mk-effects.mod": mod(b"M.K.", 4, cells=effects),
        "nt.mod": mod(b"N.T.", 4, headers=15),
        "8chn.mod": mod(b"8CHN", 8, cells=[(0, 0, 7, 1, 214, 0xE, 0x62)]),
        "16ch.mod": mod(b"16CH", 16, samples=((100, 0, 64, 10, 20), (0, 0, 0, 0, 1), (50, 15, 80, 0, 0))),
        "12ch.mod": mod(b"12CH", 12, orders=(0, 2, 1), cells=[(1, 5, 0, 2, 300, 0xD, 0x41)]),
        "mtm.mtm": b"MTM\x10" + b"mtm".ljust(20, b"\0") + bytes([4, 0, 1, 0, 0, 0, 2, 64]) + bytes(40),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
