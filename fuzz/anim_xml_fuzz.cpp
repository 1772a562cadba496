// An animation description in XML: frame animations over an atlas, cut-out animations
// and Flash-style timelines, each function played and drawn.

#include <tinyxml2.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/FuzzAnimation.h"
#include "support/FuzzEngine.h"

namespace
{
// The frame animation's functions, which it does not list itself.
std::vector<std::string> FrameFunctions(const uint8_t* pData, size_t uSize)
{
    std::vector<std::string> vNames;
    tinyxml2::XMLDocument document;
    document.Parse(reinterpret_cast<const char*>(pData), uSize);
    const tinyxml2::XMLElement* pRoot = document.RootElement();
    for (const auto* pFunction = pRoot ? pRoot->FirstChildElement("function") : nullptr; pFunction;
         pFunction = pFunction->NextSiblingElement("function"))
        vNames.emplace_back(pFunction->Attribute("name") ? pFunction->Attribute("name") : "");
    return vNames;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    FuzzRun run;
    PutFuzzAnimationCompanions("assets/anims/fuzz");
    run.Files().Put("assets/anims/fuzz/anim.xml", pData, uSize);
    PlayFuzzAnimation("assets/anims/fuzz/anim", FrameFunctions(pData, uSize));
    return 0;
}
