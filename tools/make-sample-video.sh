#!/usr/bin/env bash
# Makes the sample game's video, assets/video/moon: a glowing moon (a slowly turning
# colour gradient) whose round, breathing edge comes from an alpha video, with two
# subtitles. Everything is drawn by ffmpeg's own sources, so the files are ours; run
# this again to remake them after changing the look.
set -euo pipefail
cd "$(dirname "$0")/.."

out=assets/video
mkdir -p "$out"
common=(-nostdin -hide_banner -loglevel error -y)
size=320x240
rate=15
seconds=4

# Colour: a three-colour gradient that drifts across the picture.
ffmpeg "${common[@]}" -f lavfi \
  -i "gradients=s=${size}:r=${rate}:d=${seconds}:speed=0.03:c0=0x1b3a5c:c1=0xe0a040:c2=0x5c1b3a:nb_colors=3" \
  -an -c:v libtheora -q:v 6 -pix_fmt yuv420p -f ogg "$out/moon.ogg"

# Alpha: grey, white inside a disc whose radius breathes every two seconds, with a
# soft 12-pixel edge.
ffmpeg "${common[@]}" -f lavfi \
  -i "color=c=black:s=${size}:r=${rate}:d=${seconds},format=gray,geq=lum='255*clip((90+15*sin(2*PI*T/2)-hypot(X-160\,Y-120))/12\,0\,1)'" \
  -an -c:v libtheora -q:v 6 -pix_fmt yuv420p -f ogg "$out/moon.oggalpha"

# Subtitles name string-table ids; the game looks their texts up.
printf '1\r\n00:00:00,500 --> 00:00:02,000\r\nvideo_moon_rise\r\n\r\n2\r\n00:00:02,300 --> 00:00:03,800\r\nvideo_moon_watch\r\n\r\n' \
  > "$out/moon.srt"
