#!/usr/bin/env bash
# CPU use of the real-time mode: the whole show in a window under Xvfb (no sound device, so
# the wall clock paces it), three runs; prints user+system seconds over wall seconds.
# Usage: bench/app/live_cpu_under_xvfb.sh [build-dir]   (needs xvfb-run)
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
for i in 1 2 3; do
  xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/time -f "%U %S %e" -o /dev/stdout \
    "$build/app/plonderijk/plonderijk" --data "$build/data" 2>/dev/null | tail -1 |
    awk -v i="$i" '{ printf "run %d: %.2f s CPU over %.2f s = %.1f%% of one core\n",
                     i, $1 + $2, $3, 100 * ($1 + $2) / $3 }'
done
