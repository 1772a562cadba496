#!/usr/bin/env bash
# Runs one fuzzing harness once over every input of its committed corpus, each input in
# a process of its own, and names every input that fails:
#
#   bash fuzz/replay-corpus.sh <harness program> <corpus folder>
#
# An input that takes more than 10 seconds of processor time is a hang (the inputs of
# mended hangs and slow loads take up to 3 seconds under the sanitizers). The limit
# counts processor time, which a busy machine does not stretch, where libFuzzer's own
# limit counts time on the clock, which it does: at a load of 50 on 8 processors an
# input of 3 seconds took over 10 on the clock. libFuzzer's limit stays, far wider, for
# an input that waits without computing.
set -uo pipefail

harness=$1
corpus=$2
cpu_seconds=10
clock_seconds=300

output=$(mktemp)
trap 'rm -f "$output"' EXIT

ran=0
failed=0
for input in "$corpus"/*; do
  [ -f "$input" ] || continue
  ran=$((ran + 1))
  code=0
  # The soft limit sends SIGXCPU, which ends the process; the hard one, a little later,
  # ends it surely.
  prlimit --cpu="$cpu_seconds:$((cpu_seconds + 5))" \
    "$harness" -rss_limit_mb=2048 -timeout="$clock_seconds" "$input" >"$output" 2>&1 || code=$?
  if [ "$code" -ne 0 ]; then
    failed=$((failed + 1))
    cat "$output"
    case $code in
      152 | 137) echo "replay: $input took more than $cpu_seconds s of processor time: a hang" ;;
      *) echo "replay: $input failed (exit $code)" ;;
    esac
  fi
done

echo "replay: $ran input(s) of $corpus, $failed failed"
[ "$ran" -gt 0 ] && [ "$failed" -eq 0 ]
