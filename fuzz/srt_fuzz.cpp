// Subtitles (".srt"), announced as eight seconds of video time pass.

#include <cstdint>

#include "platform/video/bV_Subtitles.h"
#include "support/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    FuzzRun run;
    run.Files().Put("assets/video/fuzz.srt", pData, uSize);
    bV_Subtitles subtitles;
    subtitles.Load("assets/video/fuzz");
    for (int i = 0; i <= 80; ++i)
        subtitles.Update(static_cast<float>(i) / 10.0f);
    return 0;
}
