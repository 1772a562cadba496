#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them all; arguments go to every benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/release-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBV_BUILD_TESTS=OFF
cmake --build "$build" -j "$(nproc)"
for b in "$build"/bench/*_bench; do
  xvfb-run -a -s "-screen 0 1600x1000x24" "$b" "$@"
done
