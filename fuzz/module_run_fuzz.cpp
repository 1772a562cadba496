// A module whose script runs, as a level's module does: its object tree parked in
// storage and its Lua body run in a scene of its own, then a second of frames with the
// pointer pressed and released, so that timers, videos with subtitles, animations and
// the handlers and message listeners the content sets all run. The input is the XML,
// a zero byte, then the script; the files the content may name are in "assets/fuzz/"
// (see FuzzScene::PutCompanions).

#include <cstdint>
#include <cstring>

#include "scene/module/bV_Module.h"
#include "support/FuzzEngine.h"
#include "support/FuzzScene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    FuzzRun run;
    FuzzScene::PutCompanions();
    const auto* pBreak = static_cast<const uint8_t*>(std::memchr(pData, 0, uSize));
    const size_t uXml = pBreak ? static_cast<size_t>(pBreak - pData) : uSize;
    run.Files().Put("assets/levels/fuzz/mod_fuzz.xml", pData, uXml);
    if (pBreak)
        run.Files().Put("assets/levels/fuzz/mod_fuzz.lua", pBreak + 1, uSize - uXml - 1);
    FuzzScene scene;
    LoadModule("assets/levels/fuzz/mod_fuzz");
    scene.Step(30);
    return 0;
}
