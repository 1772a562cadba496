#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Brimvault need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the fuzzing harnesses (scripts/fuzz.sh): clang with libFuzzer and the sanitizer
  # runtimes, and llvm-symbolizer for readable fault reports
  clang libclang-rt-14-dev llvm
  # a decimal-comma locale is compiled from its source in the number-format tests
  locales
  # engine libraries
  liblua5.1-0-dev zlib1g-dev libzip-dev libpng-dev libjpeg-dev libfreetype-dev
  libtinyxml2-dev libogg-dev libtheora-dev libvorbis-dev libsdl2-dev libasound2-dev
  libgl-dev libgl1-mesa-dri
  # a display for the window and GL tests, and the archive tool a test compares with
  xvfb xauth zip
  # window tests read what the display server sees (class name, icon, screen size)
  x11-utils
  # the fonts SDL draws its message boxes with on X11 (without them it shows none)
  xfonts-base
  # the game program test reads its window's title and pixels through Xlib
  libx11-dev
  # the screensaver program test presses keys and moves the pointer as a user would (XTest)
  libxtst-dev
  # Theora test videos and the sample game's video are encoded with its libtheora encoder
  ffmpeg
  # fonts made into the sample game's and the font tests' font files at build time
  fonts-dejavu-core fonts-dejavu-extra fonts-droid-fallback
  # the running game opens links and folders with xdg-open
  xdg-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
# Another package manager run (an unattended upgrade, a second build) may hold apt's
# locks for a while: wait for them, up to ten minutes, instead of failing at once.
lock_wait=600
# apt-get update does not wait for the package lists' lock itself (DPkg::Lock::Timeout
# covers only dpkg's lock), so it is tried again while another run holds that lock.
update_lists() {
  local output
  for ((waited = 0; waited <= lock_wait; waited += 5)); do
    output=$(LC_ALL=C $SUDO apt-get update -qq 2>&1) && return 0
    if ! grep -q "Could not get lock" <<<"$output"; then
      echo "$output" >&2
      return 1
    fi
    [ "$waited" -gt 0 ] || echo "install-deps.sh: waiting for another package manager run to end" >&2
    sleep 5
  done
  echo "$output" >&2
  return 1
}
update_lists
$SUDO apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout="$lock_wait" "${missing[@]}"
