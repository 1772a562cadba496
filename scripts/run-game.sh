#!/usr/bin/env bash
# Builds the engine and the sample game (Release) and runs the game. BV_JOBS caps
# how many compilers run at once (default: the processors).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBV_BUILD_TESTS=OFF -DBV_BUILD_BENCH=OFF
cmake --build "$build" -j "${BV_JOBS:-$(nproc)}" --target brimvault-game
exec "$build/bin/brimvault-game" "$@"
