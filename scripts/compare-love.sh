#!/usr/bin/env bash
# Sets the engine's sprite and particle benchmarks beside their LÖVE 11.4 twins
# (bench/love/, for comparison only): every case runs each engine build, then LÖVE,
# one after the other, for several rounds, so that the machine's load falls on all
# alike. Prints each run's frames per second and ratio to LÖVE, then per case the
# lowest and highest of each. Needs Release builds of the benchmarks (build/release-bench
# is built first when it is missing, as scripts/bench.sh builds it; any other build named
# must be there), `love` (Debian's package) and xvfb-run; it says what is missing and
# ends with code 1 before it runs anything.
#
#     scripts/compare-love.sh [rounds = 3] [seconds per run = 4]
#     BUILDS="build/before build/release-bench" scripts/compare-love.sh   # before and after
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-3}
seconds=${2:-4}
read -r -a builds <<< "${BUILDS:-build/release-bench}"
display=(xvfb-run -a -s "-screen 0 1600x1000x24")
cases=("sprites 1000 64" "sprites 10000 64" "sprites 50000 64" "sprites 10000 2" "sprites 50000 2"
       "sprites 200000 2" "particles 10000" "particles 50000")

missing=()
for build in "${builds[@]}"; do
  if [ ! -x "$build/bench/sprite_bench" ] || [ ! -x "$build/bench/particles_bench" ]; then
    if [ "$build" = build/release-bench ]; then
      echo "compare-love.sh: $build has no benchmarks yet: building them" >&2
      bash scripts/build-bench.sh >&2
    else
      missing+=("the benchmarks $build/bench/sprite_bench and particles_bench (a Release build of this repository)")
    fi
  fi
done
command -v love >/dev/null || missing+=("love, LÖVE 11.4 (apt-get install love)")
command -v xvfb-run >/dev/null || missing+=("xvfb-run (apt-get install xvfb)")
if [ "${#missing[@]}" -gt 0 ]; then
  printf 'compare-love.sh: missing: %s\n' "${missing[@]}" >&2
  exit 1
fi

fps_of_line() { sed -n 's/.*: \([0-9.]*\) frames per second.*/\1/p'; }

engine_fps() { # build, case words
  local build=$1 kind=$2
  if [ "$kind" = sprites ]; then
    "${display[@]}" "$build/bench/sprite_bench" "$3" "$4" "$seconds" 2>/dev/null | fps_of_line
  else
    "${display[@]}" "$build/bench/particles_bench" --benchmark_filter="^BM_RndFrameGl$(($3 / 1000))k/" \
      --benchmark_min_time="$seconds" --benchmark_format=json 2>/dev/null |
      python3 -c 'import json, sys; print(round(json.load(sys.stdin)["benchmarks"][0]["fps"], 1))'
  fi
}

love_fps() { # case words
  local kind=$1
  shift
  if [ "$kind" = sprites ]; then
    "${display[@]}" love bench/love/sprite "$1" "$2" "$seconds" 2>/dev/null | fps_of_line
  else
    "${display[@]}" love bench/love/particles "$1" "$seconds" 2>/dev/null | fps_of_line
  fi
}

results=$(mktemp)
trap 'rm -f "$results"' EXIT
for ((round = 1; round <= rounds; ++round)); do
  for c in "${cases[@]}"; do
    read -r -a words <<< "$c"
    engine=()
    for build in "${builds[@]}"; do
      engine+=("$(engine_fps "$build" "${words[@]}")")
    done
    love=$(love_fps "${words[@]}")
    line="round $round | $c | LÖVE $love fps"
    for i in "${!builds[@]}"; do
      ratio=$(awk -v a="${engine[$i]}" -v b="$love" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
      line+=" | ${builds[$i]} ${engine[$i]} fps ${ratio}x"
      echo "$c|${builds[$i]}|${engine[$i]}|$love|$ratio" >> "$results"
    done
    echo "$line"
  done
done

echo
echo "case | build | engine fps | LÖVE fps | engine / LÖVE (lowest-highest of $rounds rounds)"
awk -F'|' '
  { key = $1 "|" $2; if (!(key in n)) order[++count] = key; n[key]++
    for (i = 3; i <= 5; ++i) {
      if (n[key] == 1 || $i + 0 < lo[key, i]) lo[key, i] = $i + 0
      if (n[key] == 1 || $i + 0 > hi[key, i]) hi[key, i] = $i + 0 } }
  END { for (k = 1; k <= count; ++k) { key = order[k]; split(key, p, "|")
          printf "%s | %s | %.1f-%.1f | %.1f-%.1f | %.2f-%.2fx\n", p[1], p[2], lo[key, 3], hi[key, 3],
                 lo[key, 4], hi[key, 4], lo[key, 5], hi[key, 5] } }' "$results"
