#!/usr/bin/env bash
# Short fuzzing runs of the module reader and load, and of playing a loaded module, for CI:
# builds the clang targets in their own build folder and runs each for a fixed time from
# seeds made of small modules.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-fuzz-player}
seconds=${FUZZ_SECONDS:-30}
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
  "$build/fuzz/$target/fuzz_$target" -seed=1 -max_total_time="$seconds" -max_len=70000 \
    -timeout=20 -rss_limit_mb=2048 "$corpus" "$seeds"
done
