#!/usr/bin/env bash
# The fuzzing harnesses under fuzz/, built with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build/fuzz (the normal builds are not touched).
#
#   bash scripts/fuzz.sh list                          names the harnesses
#   bash scripts/fuzz.sh <harness> <seconds> [opts]    fuzzes one harness for that long
#   bash scripts/fuzz.sh replay                        runs every harness once over its
#                                                      committed corpus (fuzz/corpus/<harness>)
#   bash scripts/fuzz.sh build                         only builds every harness
#
# A run starts from the committed corpus and keeps what it finds in
# build/fuzz/work/<harness>; a crash, leak, hang or allocation past the limit is written
# to build/fuzz/artifacts/<harness>/ and ends the run. Extra options go to libFuzzer
# (e.g. -jobs=2, -only_ascii=1). The run's figures are printed at the end and kept in
# build/fuzz/logs/<harness>.log.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/fuzz
# While fuzzing, inputs that take longer than this many seconds on the clock, or a
# process past this many megabytes, count as faults: a slow input found on a busy
# machine is written out to be looked at. The replay (fuzz/replay-corpus.sh) counts
# processor time instead, so that a busy machine does not fail it.
limits=(-rss_limit_mb=2048 -timeout=10)

harnesses() {
  for f in fuzz/*_fuzz.cpp; do
    basename "$f" _fuzz.cpp
  done
}

configure() {
  if ! command -v clang++ >/dev/null; then
    echo "fuzz.sh: clang++ is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBV_FUZZ=ON >/dev/null
}

case "${1:-}" in
  list)
    harnesses
    ;;
  build)
    configure
    cmake --build "$build" -j "${BV_JOBS:-$(nproc)}"
    ;;
  replay)
    configure
    cmake --build "$build" -j "${BV_JOBS:-$(nproc)}"
    ctest --test-dir "$build" --output-on-failure --no-tests=error -L fuzz -j "${BV_JOBS:-$(nproc)}"
    ;;
  "" | -h | --help)
    sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'
    ;;
  *)
    name=$1
    seconds=${2:?"give the run time in seconds: fuzz.sh $name <seconds>"}
    shift 2
    if [ ! -f "fuzz/${name}_fuzz.cpp" ]; then
      echo "fuzz.sh: no harness \"$name\" (see fuzz.sh list)" >&2
      exit 1
    fi
    configure
    cmake --build "$build" -j "${BV_JOBS:-$(nproc)}" --target "fuzz_$name"
    work=$build/work/$name
    artifacts=$build/artifacts/$name
    mkdir -p "$work" "$artifacts" "$build/logs"
    log=$build/logs/$name.log
    # A harness of a text format has a dictionary of the words its reader looks for.
    dict=()
    [ -f "fuzz/dict/$name.dict" ] && dict=(-dict="fuzz/dict/$name.dict")
    status=0
    "$build/fuzz/fuzz_$name" "$work" "fuzz/corpus/$name" "${limits[@]}" "${dict[@]}" \
      -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts/" "$@" \
      >"$log" 2>&1 || status=$?
    grep -E "^(stat::|Done|==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written)" "$log" || true
    ls "$artifacts"
    exit "$status"
    ;;
esac
