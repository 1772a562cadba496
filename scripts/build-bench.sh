#!/usr/bin/env bash
# Installs the packages and builds the benchmarks (Release) in build/release-bench, for
# scripts/bench.sh and scripts/compare-love.sh. BV_JOBS caps how many compilers run at
# once (default: the processors).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/release-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBV_BUILD_TESTS=OFF
cmake --build build/release-bench -j "${BV_JOBS:-$(nproc)}"
