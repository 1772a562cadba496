#!/usr/bin/env bash
# Builds the engine and the sample screensaver (Release) and runs it full screen.
# Arguments go to the screensaver as its command line: "/c" shows its settings box,
# "/p" ends at once; none (or "/s") runs it. BV_JOBS caps how many compilers run at
# once (default: the processors).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBV_BUILD_TESTS=OFF -DBV_BUILD_BENCH=OFF
cmake --build "$build" -j "${BV_JOBS:-$(nproc)}" --target brimvault-screensaver
exec "$build/bin/brimvault-screensaver" "$@"
