// Every property of a playing animation set to extreme values: an "anim" object (one
// of the sample's frame, Flash-style and cut-out animations, as the first byte
// chooses) plays beside a video with subtitles while the input's operations, three
// bytes each, set its properties (every key it reports, its player's included) to
// the limits of each value kind, to texts, tables and script functions, play its
// functions with end triggers, subscribe subtitle listeners and step frames. The
// scripts among the values do what content does from listeners and triggers: delete,
// move and unload the animation, its parent, the video and the scene's roots.

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/messages/bV_Mediator.h"
#include "core/script/bV_ScriptHub.h"
#include "core/values/bV_Data.h"
#include "effects/anim/bV_Animation.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "support/FuzzEngine.h"
#include "support/FuzzScene.h"

namespace
{
const char* const kAnimations[] = {"assets/fuzz/bat", "assets/fuzz/lantern", "assets/fuzz/sailor"};

// Keys an animation takes without reporting them: the rectangles and user data in
// their table forms, its name, and what its players read.
const char* const kUnreportedKeys[] = {"croprect", "inputrect", "user_data", "name", "fps", "loop", "looped"};
// The functions of the sample animations, which frame animations do not list.
const char* const kFunctions[] = {"", "idle", "wave", "flicker", "gust"};

const char kSetUp[] = R"(
    bv.obj.Create("fuzz_parent", "obj")
    bv.obj.Attach("fuzz_parent", "bv_origin")
    bv.obj.Create("fuzz_anim", "anim")
    bv.obj.Set("fuzz_anim", {res = fuzz_res, pos_x = 512, pos_y = 384, playing = true})
    bv.obj.Attach("fuzz_anim", "fuzz_parent")
    bv.obj.Create("fuzz_video", "video")
    bv.obj.Set("fuzz_video", {res = "assets/fuzz/clip", looped = true})
    bv.obj.Attach("fuzz_video", "fuzz_parent")
    bv.obj.vid.Play("fuzz_video")
)";

const char* const kScripts[] = {
    "bv.obj.Delete('fuzz_anim')",
    "bv.obj.Delete('fuzz_parent')",
    "bv.obj.Delete('fuzz_video')",
    "bv.obj.Delete('bv_origin'); bv.obj.Delete('bv_storage')",
    "bv.obj.Detach('bv_origin'); bv.obj.Attach('bv_storage', 'fuzz_anim')",
    "bv.obj.Detach('fuzz_anim')",
    "bv.obj.Attach('fuzz_anim', 'fuzz_video')",
    "bv.obj.Attach('fuzz_parent', 'fuzz_anim')",
    "bv.obj.UnloadGraphic('fuzz_parent')",
    "bv.obj.LoadGraphic('fuzz_parent')",
    "bv.obj.Set('fuzz_anim', {res = 'assets/fuzz/sailor'})",
    "bv.obj.Set('fuzz_anim', {res = 'assets/fuzz/lantern', frame = 2147483647})",
    "bv.obj.Set('fuzz_video', {res = 'assets/fuzz/clip', frame = 2147483647})",
    "bv.obj.vid.Stop('fuzz_video'); bv.obj.vid.Play('fuzz_video')",
    "bv.obj.anim.Play('fuzz_anim', 'idle'); bv.obj.anim.Stop('fuzz_anim')",
    "bv.obj.Animate('fuzz_anim', 'frame', 2147483647, 0.1)",
    // Handles whose finalizers delete the objects, then dropped: their finalizers come due
    // at whatever allocation follows, the engine's own among them, and run on script
    // code's turn.
    "fuzz_handles = {} for _, name in ipairs({'fuzz_anim', 'fuzz_video', 'fuzz_parent'}) do "
    "local handle = newproxy(true) getmetatable(handle).__gc = function() bv.obj.Delete(name) end "
    "fuzz_handles[name] = handle end",
    "fuzz_handles = nil collectgarbage('setpause', 0)",
    // Hooks on the globals table: reads and writes of globals that delete objects, then
    // strict globals that raise at every read of a missing one and write of a new one.
    "setmetatable(_G, {__index = function(_, k) bv.obj.Delete('fuzz_video') return nil end, "
    "__newindex = function(t, k, v) bv.obj.Delete('fuzz_anim') rawset(t, k, v) end})",
    "setmetatable(_G, {__index = function(_, k) error('undeclared global ' .. tostring(k)) end, "
    "__newindex = function(_, k) error('new global ' .. tostring(k)) end})",
};
constexpr size_t kScriptCount = sizeof kScripts / sizeof kScripts[0];

// The values a property is set to: each kind at its limits and beside them.
std::vector<std::unique_ptr<bV_Data>> ExtremeValues(bV_ScriptHub& rHub)
{
    std::vector<std::unique_ptr<bV_Data>> vValues;
    for (int32_t i : {0, 1, -1, 2, 60, INT_MAX, INT_MIN, INT_MAX - 63})
        vValues.push_back(std::make_unique<bV_DataInt>(i));
    for (int64_t l : {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()})
        vValues.push_back(std::make_unique<bV_DataLong>(l));
    for (float f : {FLT_MAX, -FLT_MAX, INFINITY, -INFINITY, NAN, -0.0f, FLT_MIN, 1e-45f, 0.5f, 2147483648.0f,
                    -2147483904.0f, 1e10f})
        vValues.push_back(std::make_unique<bV_DataFloat>(f));
    for (double d : {DBL_MAX, -DBL_MAX, 1e-320, -1e300})
        vValues.push_back(std::make_unique<bV_DataDouble>(d));
    vValues.push_back(std::make_unique<bV_DataBool>(true));
    vValues.push_back(std::make_unique<bV_DataBool>(false));
    for (const char* s : {"", "x", "-1", "nan", "1e39", "assets/fuzz/bat", "assets/fuzz/clip", "idle"})
        vValues.push_back(std::make_unique<bV_DataString>(s));
    vValues.push_back(std::make_unique<bV_DataString>(std::string(4096, '9')));
    vValues.push_back(std::make_unique<bV_Data>());
    vValues.push_back(std::make_unique<bV_DataArray>());
    vValues.push_back(std::make_unique<bV_DataTable>());
    for (const char* s : kScripts)
        vValues.push_back(std::make_unique<bV_DataScriptFunction>(rHub.CompileFunction(s)));
    return vValues;
}

// The animation's property keys and functions, as it reports them now.
void ReadAnimation(std::vector<std::string>& rvKeys, std::vector<std::string>& rvFunctions)
{
    auto* pAnimation = dynamic_cast<bV_Animation*>(FindObjectByName("fuzz_anim"));
    if (!pAnimation)
        return;
    bV_DataTable properties;
    pAnimation->GetProperties(properties, true);
    rvKeys.assign(std::begin(kUnreportedKeys), std::end(kUnreportedKeys));
    for (const auto& entry : properties)
        rvKeys.push_back(entry.first);
    rvFunctions.assign(std::begin(kFunctions), std::end(kFunctions));
    if (const bV_Data* pNames = properties.Get("anim_funcs"))
        if (const bV_DataArray* pArray = pNames->AsArray())
            for (const auto& pName : *pArray)
                rvFunctions.push_back(pName->ToString());
}

class Operations
{
public:
    explicit Operations(FuzzScene& rScene) : m_rScene(rScene), m_vValues(ExtremeValues(rScene.Hub()))
    {
        ReadAnimation(m_vKeys, m_vFunctions);
    }

    void Do(uint8_t uOperation, uint8_t uFirst, uint8_t uSecond)
    {
        auto* pAnimation = dynamic_cast<bV_Animation*>(FindObjectByName("fuzz_anim"));
        switch (uOperation % 8)
        {
        case 0:
        case 1:
        case 2:
            if (pAnimation && !m_vKeys.empty())
                Set(*pAnimation, m_vKeys[uFirst % m_vKeys.size()], *m_vValues[uSecond % m_vValues.size()]);
            break;
        case 3:
            if (pAnimation)
                pAnimation->Play(m_vFunctions[uFirst % m_vFunctions.size()], Script(uSecond));
            break;
        case 4:
            if (bV_Mediator* pMediator = bV_Mediator::GetMediator())
                pMediator->SubscribeScript("Command_ShowSubtitles", Script(uSecond));
            break;
        case 5:
            if (pAnimation)
                ReadAnimation(m_vKeys, m_vFunctions);
            break;
        default:
            m_rScene.Step(1 + uSecond % 8);
            break;
        }
    }

private:
    static void Set(bV_Animation& rAnimation, const std::string& sKey, const bV_Data& value)
    {
        bV_DataTable table;
        table.Set(sKey, value.Clone());
        rAnimation.SetProperties(table);
    }

    bV_DataScriptFunction Script(uint8_t uIndex)
    {
        return m_rScene.Hub().CompileFunction(kScripts[uIndex % kScriptCount]);
    }

    FuzzScene& m_rScene;
    std::vector<std::unique_ptr<bV_Data>> m_vValues;
    std::vector<std::string> m_vKeys;
    std::vector<std::string> m_vFunctions;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    if (uSize == 0)
        return 0;
    FuzzRun run;
    FuzzScene::PutCompanions();
    FuzzScene scene;
    scene.Run(std::string("fuzz_res = '") + kAnimations[pData[0] % 3] + "'");
    scene.Run(kSetUp);
    {
        Operations operations(scene);
        for (size_t i = 1; i + 3 <= uSize && i < 1 + 3 * 200; i += 3)
            operations.Do(pData[i], pData[i + 1], pData[i + 2]);
    }
    scene.Step(10);
    return 0;
}
