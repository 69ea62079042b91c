#!/usr/bin/env bash
# A short fuzzing run of the packed-picture decoder, for CI: builds the clang fuzz target in
# its own build folder and runs it for a fixed number of inputs from a seeded start.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-fuzz}
# The sanitizers stop at their first report, and the script fails with it.
export ASAN_OPTIONS=halt_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
CC=clang CXX=clang++ cmake -S . -B "$build" -DPLONDERIJK_FUZZ=ON -DPLONDERIJK_FRONTENDS=OFF >/dev/null
cmake --build "$build" -j2 --target fuzz_picture_decoder
corpus="$build/fuzz/picture_decoder/corpus"
mkdir -p "$corpus"
# Seed: the 7-byte record that decodes to 65 66 65 66, with a room byte in front.
printf '\x01\x04\x00\x20\x90\xa0\x00\x00' >"$corpus/seven-byte-record"
"$build/fuzz/picture_decoder/fuzz_picture_decoder" -seed=1 -runs="${FUZZ_RUNS:-20000}" \
  -max_len=4096 "$corpus"
