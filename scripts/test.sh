#!/usr/bin/env bash
# Builds a Debug build with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test. Tests that open a window or a GL device run under a virtual display.
# Then replays the fuzzing harnesses over their corpora (scripts/fuzz.sh).
#
# Every step that can run does, even after another has failed; the end says which
# steps failed or did not run, how many tests ran and how many were skipped and why (or
# plainly that no test ran), and the exit code is that of the first failed step. A run
# of the tests in which no test ran has failed, whatever ctest answered.
# BV_JOBS caps how many compilers and tests run at once (default: the processors).
# Arguments go to ctest (e.g. -R <regex>).
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

jobs=${BV_JOBS:-$(nproc)}
export BV_JOBS=$jobs # scripts/fuzz.sh reads it too
build=build/debug-asan
steps=()
results=()
status=0

# Runs one step and records how it went; a failed step sets the script's exit code
# (the first failure's).
run_step() {
  local name=$1
  shift
  echo "test.sh: $name" >&2
  local code=0
  "$@" || code=$?
  steps+=("$name")
  if [ "$code" -eq 0 ]; then
    results+=("passed")
  else
    results+=("FAILED (exit $code)")
    [ "$status" -ne 0 ] || status=$code
  fi
  return "$code"
}

skip_step() {
  steps+=("$1")
  results+=("did not run: $2")
}

build_tests() {
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBV_SANITIZE=ON &&
    cmake --build "$build" -j "$jobs"
}

run_tests() {
  # The leak checker of this toolchain's sanitizer runtime misreads the thread-local blocks
  # of libraries opened at run time (Mesa's LLVM) when it follows __tls_get_addr, and can
  # crash at a program's exit (game programs then end with code 1); without following it,
  # the leak check still runs over the rest.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  # Tests never need a sound card: SDL writes the mix to a file where they ask for it.
  export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
  local code=0
  # The display serves every test in turn: without -noreset the server resets whenever
  # its last client has gone, and a test connecting meanwhile finds no display.
  xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" \
    ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" "$@" | tee "$ctest_output" ||
    code=$?
  if [ "$(tests_run)" -eq 0 ]; then
    echo "test.sh: NO TEST RAN: ctest found none or stopped before running any (see above)" >&2
    [ "$code" -ne 0 ] || code=1
  fi
  return "$code"
}

# How many tests ctest ran, from its closing line ("... tests failed out of N"); 0 when
# it has none, as when it stopped before running any (a test program that could not be
# listed stops the whole run).
tests_run() {
  local count
  count=$(sed -n 's/^.*tests\{0,1\} failed out of \([0-9][0-9]*\)$/\1/p' "$ctest_output" 2>/dev/null | tail -n 1)
  echo "${count:-0}"
}

# How many tests ran and how many of them were skipped, with each reason and its count:
# ctest lists the skipped tests, and GoogleTest writes each reason on the line after
# "Skipped" in ctest's log of the run.
ctest_output=build/ctest-output.log
rm -f "$ctest_output"
report_tests() {
  local ran count
  ran=$(tests_run)
  if [ "$ran" -eq 0 ]; then
    echo "test.sh: no test ran" >&2
    return 0
  fi
  count=$(grep -c ' (Skipped)$' "$ctest_output")
  echo "test.sh: $ran test(s) ran, $count of them skipped" >&2
  [ "$count" -eq 0 ] && return 0
  awk 'found { print; found = 0 } /: Skipped$/ { found = 1 }' "$build/Testing/Temporary/LastTest.log" |
    sort | uniq -c | sort -rn | sed 's/^ *\([0-9]*\) /test.sh:   \1 x /' >&2
}

# The fuzzing harnesses are a clang build of their own. It runs beside the tests, at
# a lower priority: most tests wait on windows and the display and leave processors
# idle. Its output goes to a file, shown when it fails.
fuzz_build=""
fuzz_log=build/fuzz-build.log
start_fuzz_build() {
  mkdir -p build
  setsid nice -n 10 bash scripts/fuzz.sh build >"$fuzz_log" 2>&1 &
  fuzz_build=$!
}
finish_fuzz_build() {
  local code=0
  wait "$fuzz_build" || code=$?
  fuzz_build=""
  [ "$code" -eq 0 ] || tail -n 40 "$fuzz_log" >&2
  return "$code"
}
trap '[ -z "$fuzz_build" ] || kill -- "-$fuzz_build" 2>/dev/null' EXIT

if run_step "install the packages" bash scripts/install-deps.sh; then
  have_clang=false
  command -v clang++ >/dev/null && have_clang=true
  if run_step "build the tests" build_tests; then
    ! $have_clang || start_fuzz_build
    run_step "run the tests" run_tests "$@"
  else
    skip_step "run the tests" "the build failed"
    ! $have_clang || start_fuzz_build
  fi
  # Every fuzzing harness once over its committed corpus (seeds and the inputs of
  # mended faults), so that a mended fault stays mended.
  if ! $have_clang; then
    skip_step "replay the fuzzing corpora" "clang++ is missing"
  elif run_step "build the fuzzing harnesses (log: $fuzz_log)" finish_fuzz_build; then
    run_step "replay the fuzzing corpora" bash scripts/fuzz.sh replay
  else
    skip_step "replay the fuzzing corpora" "the harnesses did not build"
  fi
else
  skip_step "build and run the tests" "the packages are missing"
  skip_step "replay the fuzzing corpora" "the packages are missing"
fi

echo >&2
for i in "${!steps[@]}"; do
  echo "test.sh: ${steps[$i]}: ${results[$i]}" >&2
done
report_tests
exit "$status"
