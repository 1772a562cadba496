#!/usr/bin/env bash
# Makes the sample game's waving flag, assets/levels/harbour/flag: its picture (drawn
# by ffmpeg's own sources: a pole strip at the left, the cloth beside it) and its grid
# file: a still quad for the pole and a 7 x 4 vertex mesh for the cloth, whose six
# keyframes carry a wave along it. The edge at the pole stays still; the wave grows
# towards the free edge. Run this again to remake them after changing the look.
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."

out=assets/levels/harbour
mkdir -p "$out"

# A brown pole strip (columns 0..7), then the cloth: a dark red field with a gold
# band and a pale hem.
ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi \
  -i "color=c=0x8c1c2c:s=128x80,drawbox=x=8:y=30:w=120:h=20:color=0xe0b040:t=fill,drawbox=x=8:y=0:w=120:h=80:color=0xf0e8d0:t=3,drawbox=x=0:y=0:w=8:h=80:color=0x6b4a2b:t=fill" \
  -frames:v 1 -pix_fmt rgba "$out/flag_cloth.png"

# The cloth: columns 0..6 of 28 px, rows 0..3 of 33 px, origin at the top of the
# pole. Each keyframe moves the wave on by a sixth of a turn and is reached
# ease-in-out (interp 3), which gives the cloth its gusty flutter. The pole, 6 px
# wide and 165 px long, follows as vertices 28..31.
awk -v cols=7 -v rows=4 -v keys=6 -v pole=0.0625 'BEGIN {
  pi = atan2(0, -1)
  print "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
  print "<!-- Made by tools/make-sample-flag.sh. -->"
  print "<grid texture=\"flag_cloth\" loop=\"1\" fps=\"4\">"
  print "  <frames>"
  for (k = 0; k < keys; k++) {
    print "    <frame interp=\"3\">"
    for (r = 0; r < rows; r++)
      for (c = 0; c < cols; c++) {
        reach = c / (cols - 1)
        phase = 2 * pi * k / keys - c * 0.9
        x = c * 28 - 6 * reach * (1 - cos(phase)) / 2
        y = r * 33 + 14 * reach * sin(phase)
        printf "      <vertex id=\"%d\" pos_x=\"%.2f\" pos_y=\"%.2f\" tu=\"%.4f\" tv=\"%.4f\"/>\n", \
          r * cols + c, x, y, pole + (1 - pole) * c / (cols - 1), r / (rows - 1)
      }
    for (i = 0; i < 4; i++)
      printf "      <vertex id=\"%d\" pos_x=\"%d\" pos_y=\"%d\" tu=\"%.4f\" tv=\"%d\"/>\n", \
        cols * rows + i, (i % 2) ? 0 : -6, (i < 2) ? -4 : 165, (i % 2) ? pole : 0, (i < 2) ? 0 : 1
    print "    </frame>"
  }
  print "  </frames>"
  print "  <triangles>"
  v = cols * rows
  printf "    <triangle vertex_0=\"%d\" vertex_1=\"%d\" vertex_2=\"%d\"/>\n", v, v + 1, v + 2
  printf "    <triangle vertex_0=\"%d\" vertex_1=\"%d\" vertex_2=\"%d\"/>\n", v + 2, v + 1, v + 3
  for (r = 0; r < rows - 1; r++)
    for (c = 0; c < cols - 1; c++) {
      v = r * cols + c
      printf "    <triangle vertex_0=\"%d\" vertex_1=\"%d\" vertex_2=\"%d\"/>\n", v, v + 1, v + cols
      printf "    <triangle vertex_0=\"%d\" vertex_1=\"%d\" vertex_2=\"%d\"/>\n", v + cols, v + 1, v + cols + 1
    }
  print "  </triangles>"
  print "</grid>"
}' > "$out/flag.xml"
