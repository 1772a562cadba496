#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them all: the Google Benchmark programs
# (arguments go to each of them), then the sprite scene case by case.
# BV_JOBS caps how many compilers run at once (default: the processors).
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/release-bench
bash scripts/build-bench.sh
display=(xvfb-run -a -s "-screen 0 1600x1000x24")
for b in "$build"/bench/*_bench; do
  [ "$(basename "$b")" = sprite_bench ] && continue
  "${display[@]}" "$b" "$@"
done
# The sample game's frame pacing on its first level, for PACING_SECONDS (default 10).
"${display[@]}" "$build/bin/pacing_bench" "${PACING_SECONDS:-10}"
# Sprites and side in pixels; each case runs for SPRITE_SECONDS (default 5).
for scene in "1000 64" "10000 64" "50000 64" "10000 2" "50000 2" "200000 2"; do
  # shellcheck disable=SC2086
  "${display[@]}" "$build/bench/sprite_bench" $scene "${SPRITE_SECONDS:-5}"
done
