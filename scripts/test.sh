#!/usr/bin/env bash
# Builds a Debug build with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test. Tests that open a window or a GL device run under a virtual display.
# Then replays the fuzzing harnesses over their corpora (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/debug-asan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBV_SANITIZE=ON
cmake --build "$build" -j "$(nproc)"

# The leak checker of this toolchain's sanitizer runtime misreads the thread-local blocks
# of libraries opened at run time (Mesa's LLVM) when it follows __tls_get_addr, and can
# crash at a program's exit (game programs then end with code 1); without following it,
# the leak check still runs over the rest.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Tests never need a sound card: SDL writes the mix to a file where they ask for it.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
xvfb-run -a -s "-screen 0 1600x1000x24" \
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"

# Every fuzzing harness once over its committed corpus (seeds and the inputs of
# mended faults), in a clang build of its own, so that a mended fault stays mended.
if command -v clang++ >/dev/null; then
  bash scripts/fuzz.sh replay
fi
