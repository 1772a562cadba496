#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

// The engine's one FreeType library object. InitEngine makes it before any other
// service and ShutdownEngine releases it after every font is gone; fonts open
// their faces on it.
FT_Library GetFreeTypeLibrary();

// Makes the library object; it stays null when FreeType cannot start.
void InitFreeTypeLibrary();
// Releases the library object (when there is one) and clears the handle.
void ReleaseFreeTypeLibrary();
