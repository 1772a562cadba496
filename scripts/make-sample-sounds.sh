#!/usr/bin/env bash
# Makes the sample game's two sounds, which are kept in git: an eight-second
# background loop (a soft A-minor pad under a falling four-note figure with an
# echo on the right, every frequency a whole number of cycles in eight seconds so
# that the loop has no seam) and a short click. Needs Debian's ffmpeg
# (apt-get install ffmpeg); the build does not run this.
set -euo pipefail
cd "$(dirname "$0")/.."

# The figure's note at time $1, plucked every half second.
note() {
  local step="mod(floor(2*($1)),4)"
  echo "if(eq($step,0),659.25,if(eq($step,1),523.25,if(eq($step,2),440,392)))"
}
pluck() { # time, level
  echo "$2*sin(2*PI*$(note "$1")*mod($1,0.5))*exp(-7*mod($1,0.5))*gte($1,0)"
}
pad='0.07*sin(2*PI*220*t)+0.05*sin(2*PI*261.625*t)+0.05*sin(2*PI*329.625*t)'
left="$pad+$(pluck t 0.16)"
right="$pad+$(pluck t 0.08)+$(pluck t-0.25 0.07)"
# Commas inside a filter's arguments are escaped for ffmpeg's graph parser.
music="aevalsrc=${left//,/\\,}|${right//,/\\,}:s=44100:d=8"
click="aevalsrc=0.6*sin(2*PI*1400*t)*exp(-45*t)+0.3*sin(2*PI*700*t)*exp(-30*t):s=44100:d=0.15"

mkdir -p assets/sounds assets_pack/sounds
ffmpeg -v error -y -f lavfi -i "$music" -c:a libvorbis -q:a 3 assets/sounds/music.ogg
ffmpeg -v error -y -f lavfi -i "$click" -c:a libvorbis -q:a 4 assets_pack/sounds/click.ogg
