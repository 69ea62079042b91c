#!/usr/bin/env bash
# Fuzzing runs of the module reader and load, and of playing a loaded module: builds the clang
# targets in their own build folder and runs each for FUZZ_SECONDS (30, as CI does) from the
# kept inputs of fuzz/module/corpus and small generated seeds. The sanitizers stop at their
# first report and the script fails with it. New inputs land in BUILD/fuzz/TARGET/corpus.
#
# A longer run, an hour for each target, and the inputs that reach new code added to the kept
# corpus afterwards (once per target, each keeping what reaches its own code):
#   FUZZ_SECONDS=3600 fuzz/module/run-short.sh
#   for t in player module; do build-fuzz-player/fuzz/$t/fuzz_$t -set_cover_merge=1 \
#     -use_counters=0 fuzz/module/corpus build-fuzz-player/fuzz/*/corpus; done
# An input that makes a sanitizer report is written as crash-*: keep it in the corpus once the
# fault is mended, so that every later run replays it.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-fuzz-player}
seconds=${FUZZ_SECONDS:-30}
# Small inputs keep each run short, so that a short run tries thousands of them.
max_len=${FUZZ_MAX_LEN:-8192}
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# The DOS layer uses std::expected, which needs a newer clang than the default one.
CC=clang-19 CXX=clang++-19 cmake -S . -B "$build" -DPLONDERIJK_FUZZ=ON -DPLONDERIJK_FRONTENDS=OFF \
  -DPLONDERIJK_SANITIZE=ON -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$build" -j2 --target fuzz_module fuzz_player
seeds="$build/fuzz/module/seeds"
mkdir -p "$seeds"
python3 fuzz/module/make_seeds.py "$seeds"
for target in module player; do
  corpus="$build/fuzz/$target/corpus"
  mkdir -p "$corpus"
  "$build/fuzz/$target/fuzz_$target" -seed=1 -max_total_time="$seconds" -max_len="$max_len" \
    -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 "$corpus" fuzz/module/corpus "$seeds"
done
