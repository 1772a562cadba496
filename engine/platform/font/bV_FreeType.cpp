/*
 * Holds the process-wide FreeType handle; null before Init, after Release, or when FreeType failed
 * to start.
 */
#include "platform/font/bV_FreeType.h"

namespace
{
FT_Library g_ftLibrary = nullptr;
}

FT_Library GetFreeTypeLibrary()
{
    return g_ftLibrary;
}

void InitFreeTypeLibrary()
{
    if (FT_Init_FreeType(&g_ftLibrary) != 0)
        g_ftLibrary = nullptr;
}

void ReleaseFreeTypeLibrary()
{
    if (g_ftLibrary)
        FT_Done_FreeType(g_ftLibrary);
    g_ftLibrary = nullptr;
}
