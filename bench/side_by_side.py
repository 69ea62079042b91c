#!/usr/bin/env python3
"""plonderijk against the common module renderers, and the show offline, side by side.

Renders each module to a WAV file with `plonderijk play` and with the peers that are
installed (`xmp -i linear -F`, `openmpt123 --filter 2`: both interpolate linearly), in
interleaved rounds so that a busy machine slows every program alike, and prints the median
time, speed against real time, peak memory and the speed ratio against each peer. Then the
show offline with --wav and with --frames, and the card mixer's own benchmark when built.

Modules: a 4-, a 6- and an 8-channel MOD from Debian's ironseed-data (when installed), the
show's 10-channel module, and a 16-channel module made from the 8-channel one by playing each
row's channels twice. Others with --module.

    bench/side_by_side.py [--build build] [--rounds 11] [--module FILE ...]
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

IRONSEED = Path("/usr/share/games/ironseed/sound")


def channels(module):
    """The channel count a MOD's tag at byte 1080 gives, or None."""
    tag = module.read_bytes()[1080:1084]
    known = {b"M.K.": 4, b"M!K!": 4, b"FLT4": 4, b"4CHN": 4, b"6CHN": 6, b"8CHN": 8, b"FLT8": 8}
    if tag in known:
        return known[tag]
    if tag[2:] == b"CH" and tag[:2].isdigit():
        return int(tag[:2])
    return None


def widen(module, out):
    """An 8-channel MOD as a 16-channel one: every row's eight cells twice."""
    data = module.read_bytes()
    positions = data[950]
    patterns = max(data[952:952 + positions]) + 1
    rows = []
    for row in range(patterns * 64):
        cells = data[1084 + 32 * row:1084 + 32 * (row + 1)]
        rows.append(cells + cells)
    header = data[:1080] + b"16CH"
    out.write_bytes(header + b"".join(rows) + data[1084 + patterns * 64 * 32:])


def pick_modules(build, extra, scratch):
    """4, 6 and 8 channels from ironseed-data, the show's module, then 16 channels."""
    if extra:
        return [Path(m) for m in extra]
    by_count = {}
    if IRONSEED.is_dir():
        for m in sorted(IRONSEED.glob("*.MOD")):
            by_count.setdefault(channels(m), m)
    else:
        print("note: ironseed-data is not installed (apt install ironseed-data); "
              "only the show's module is played")
    modules = [by_count[count] for count in (4, 6, 8) if count in by_count]
    show_module = build / "data" / "zmr-plon.dat"
    if show_module.exists():
        modules.append(show_module)
    if 8 in by_count:
        wide = scratch / "sixteen-channels.mod"
        widen(by_count[8], wide)
        modules.append(wide)
    return modules


def run(command):
    """Wall seconds of one run; the output is thrown away."""
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def peak_memory_mb(command, scratch):
    """Peak resident memory of one run, as GNU time measures it (a child of this script would
    count this script's own memory), or None without /usr/bin/time."""
    if not Path("/usr/bin/time").exists():
        return None
    report = scratch / "time.txt"
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + command,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return int(report.read_text().split()[-1]) / 1024


def wav_seconds(path):
    return (path.stat().st_size - 44) / (44100 * 4)


def interleaved(commands, rounds, scratch):
    """Median wall time and peak memory (MB) per command, the commands taken in turn each
    round."""
    times = {name: [] for name in commands}
    for _ in range(rounds):
        for name, command in commands.items():
            times[name].append(run(command))
    return {name: (statistics.median(times[name]), peak_memory_mb(command, scratch))
            for name, command in commands.items()}


def megabytes(mb):
    return "n/a" if mb is None else f"{mb:.1f}"


def modules_side_by_side(plonderijk, modules, rounds, scratch):
    peers = {
        "xmp": lambda m, out: ["xmp", "-i", "linear", "-F", "-q", "-o", out, m],
        "openmpt123": lambda m, out: ["openmpt123", "--batch", "--filter", "2", "--samplerate",
                                      "44100", "--no-float", "--force", "-q", "-o", out, m],
    }
    installed = {}
    for name, command in peers.items():
        if subprocess.run(["sh", "-c", f"command -v {name}"], capture_output=True).returncode:
            print(f"note: {name} is not installed (apt install {name}); skipped")
        else:
            installed[name] = command
    print(f"\nplay --wav, medians of {rounds} interleaved rounds")
    print(f"{'module':24} {'ch':>3} {'song s':>7} {'ours s':>8} {'x real':>8} {'ours MB':>8}"
          + "".join(f" {name + ' s':>15} {'vs ' + name:>15}" for name in installed))
    for module in modules:
        ours = scratch / "ours.wav"
        commands = {"ours": [plonderijk, "play", module, "--wav", ours, "-q"]}
        for name, command in installed.items():
            commands[name] = command(module, scratch / f"{name}.wav")
        result = interleaved(commands, rounds, scratch)
        song = wav_seconds(ours)
        seconds, mb = result["ours"]
        line = (f"{module.name[:24]:24} {channels(module) or 0:>3} {song:>7.1f} {seconds:>8.3f} "
                f"{song / seconds:>8.0f} {megabytes(mb):>8}")
        for name in installed:
            peer_seconds, _ = result[name]
            line += f" {peer_seconds:>15.3f} {peer_seconds / seconds:>14.2f}x"
        print(line)


def show_offline(plonderijk, build, rounds, scratch):
    data = build / "data"
    frames = scratch / "frames"
    commands = {
        "--wav": [plonderijk, "--data", data, "--wav", scratch / "show.wav"],
        "--frames (first 20 s)": [plonderijk, "--data", data, "--frames", frames, "--to", "20"],
    }
    print(f"\nthe show offline, medians of {rounds} interleaved rounds")
    result = interleaved(commands, rounds, scratch)
    show_seconds = wav_seconds(scratch / "show.wav")
    for name, (seconds, mb) in result.items():
        length = 20.0 if "frames" in name else show_seconds
        print(f"{name:24} {length:>7.1f} s of show in {seconds:>7.3f} s: "
              f"{length / seconds:>6.1f}x real time, {megabytes(mb)} MB")


def mixer(build):
    bench = build / "bench" / "gus" / "gus_bench"
    if not bench.exists():
        print("\nnote: build/bench/gus/gus_bench is not built (needs libbenchmark-dev); "
              "mixer skipped")
        return
    print("\ncard mixer (gus_bench; argument: 0 scalar, 1 SSE2, 2 AVX2), medians of 9")
    output = subprocess.run([bench, "--benchmark_repetitions=9",
                             "--benchmark_report_aggregates_only=true"],
                            capture_output=True, text=True).stdout
    for line in output.splitlines():
        if "_median" in line:
            print("  " + line)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build", type=Path)
    parser.add_argument("--rounds", default=11, type=int)
    parser.add_argument("--module", action="append", default=[])
    args = parser.parse_args()
    plonderijk = args.build / "app" / "plonderijk" / "plonderijk"
    if not plonderijk.exists():
        sys.exit(f"no {plonderijk}: build first (cmake --build {args.build})")
    load = os.getloadavg()
    print(f"load average {load[0]:.2f} {load[1]:.2f} {load[2]:.2f} on {os.cpu_count()} cores")
    with tempfile.TemporaryDirectory(prefix="plonderijk-bench-") as folder:
        scratch = Path(folder)
        modules = pick_modules(args.build, args.module, scratch)
        modules_side_by_side(plonderijk, modules, args.rounds, scratch)
        show_offline(plonderijk, args.build, args.rounds, scratch)
    mixer(args.build)


if __name__ == "__main__":
    main()
