# The Debian libraries the engine stands on (scripts/install-deps.sh installs them).
find_package(PkgConfig REQUIRED)
pkg_check_modules(LUA51 REQUIRED IMPORTED_TARGET lua5.1)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
# Tests and benchmarks encode their own Ogg sounds.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis)
pkg_check_modules(THEORADEC REQUIRED IMPORTED_TARGET theoradec)
pkg_check_modules(OGG REQUIRED IMPORTED_TARGET ogg)
# The audio output keeps ALSA's own error reports (SDL's usual output) off standard error.
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(Freetype REQUIRED)
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED)
find_package(Threads REQUIRED)

# Fonts that Debian packages ship (fonts-dejavu-core, fonts-dejavu-extra,
# fonts-droid-fallback): the sample game's font and the font tests' faces, turned
# into the engine's font files at build time.
set(BV_SYSTEM_FONT_DIRS /usr/share/fonts/truetype/dejavu /usr/share/fonts/truetype/droid)
find_file(BV_FONT_SANS DejaVuSans.ttf PATHS ${BV_SYSTEM_FONT_DIRS} NO_DEFAULT_PATH REQUIRED)
find_file(BV_FONT_SANS_BOLD DejaVuSans-Bold.ttf PATHS ${BV_SYSTEM_FONT_DIRS} NO_DEFAULT_PATH REQUIRED)
find_file(BV_FONT_SANS_ITALIC DejaVuSans-Oblique.ttf PATHS ${BV_SYSTEM_FONT_DIRS} NO_DEFAULT_PATH REQUIRED)
find_file(BV_FONT_SANS_BOLD_ITALIC DejaVuSans-BoldOblique.ttf PATHS ${BV_SYSTEM_FONT_DIRS} NO_DEFAULT_PATH REQUIRED)
find_file(BV_FONT_CJK DroidSansFallbackFull.ttf PATHS ${BV_SYSTEM_FONT_DIRS} NO_DEFAULT_PATH REQUIRED)
