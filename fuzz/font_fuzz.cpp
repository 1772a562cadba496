// A font file (".bvfnt"): unscrambled, opened by FreeType and checked for a cut-short
// table directory, then a text with markup wrapped and drawn with shadow and outline.

#include <cstdint>
#include <memory>

#include "platform/font/bV_Font.h"
#include "platform/font/bV_TextStyle.h"
#include "support/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    FuzzRun run;
    run.Files().Put("assets/fonts/fuzz.bvfnt", pData, uSize);
    bV_Font font;
    if (!font.Load("assets/fonts/fuzz"))
        return 0;
    bV_TextStyle style;
    style.fontsize = 14;
    style.display_shadow = true;
    style.display_outline = true;
    style.outline_size = 1;
    font.RenderText("Brimvault <b>bold</b> <i>text</i>, wrapped\nacross lines: \xC3\xA9\xE2\x82\xAC", 80, style);
    return 0;
}
