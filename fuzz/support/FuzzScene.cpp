/*
 * Gives each input its own mediator, script hub and scene manager, put in place of the engine's,
 * and puts the engine's back on destruction. The constructor also holds in the hub's Lua state. It
 * runs a script that removes the system functions, then installs a byte-bounded allocator and an
 * instruction-count hook. Step feeds pointer events and frames to the scene. PutCompanions reads
 * the fixed companion files once per process and puts them among the memory files for each input.
 * The hook budget and the allocator's count are process-wide and are set again by each
 * construction.
 */
#include "support/FuzzScene.h"

#include <lua.hpp>

#include <cstdlib>
#include <vector>

#include "assembly/InitEngine.h"
#include "core/math/bV_FrameInfo.h"
#include "core/messages/bV_Mediator.h"
#include "core/script/bV_ScriptHub.h"
#include "platform/window/bV_InputEvent.h"
#include "scene/manager/bV_SceneManager.h"
#include "support/FuzzAnimation.h"
#include "support/FuzzEngine.h"

namespace
{
// Enough for any content of the harnesses' seeds many times over; a loop without end
// stops after about a tenth of a second.
constexpr int kHookInstructions = 1000;
// The hook fires every kHookInstructions instructions, so the budget is 5000 × 1000, five million
// instructions per input.
constexpr int kBudgetHooks = 5000;
// 64 MiB above what the state holds once the hold-in script has run.
constexpr size_t kMostLuaBytes = 64u << 20;

// Counts down once per hook call; each FuzzScene constructor sets it again.
int g_iHooksLeft = 0;

void CountHook(lua_State* L, lua_Debug* /*pAr*/)
{
    // luaL_error raises a Lua error in the running script, so the script fails as any script error
    // would.
    if (--g_iHooksLeft <= 0)
        luaL_error(L, "the input's budget of Lua instructions is spent");
}

// The original allocator and the running byte count that BoundedAlloc keeps.
struct LuaMemory
{
    lua_Alloc pfnAlloc = nullptr;
    void* pUser = nullptr;
    // What the state holds, in bytes, and the most it may hold.
    size_t uBytes = 0;
    size_t uMost = 0;
};

// Lua's allocator, refusing to grow past the bound (Lua then raises its memory
// error); shrinking and freeing always succeed, as Lua requires.
void* BoundedAlloc(void* pUser, void* pBlock, size_t uOld, size_t uNew)
{
    auto& memory = *static_cast<LuaMemory*>(pUser);
    // With a null pBlock nothing is held yet (Lua may put a type code in uOld there), so growth is
    // measured from zero.
    const size_t uHeld = pBlock ? uOld : 0;
    // Only growth is checked: with 100 bytes of room left, growing a block from 40 to 200 bytes
    // needs 160 and is refused.
    if (uNew > uHeld && memory.uBytes + (uNew - uHeld) > memory.uMost)
        return nullptr;
    void* pResult = memory.pfnAlloc(memory.pUser, pBlock, uOld, uNew);
    // The count changes only when the call took effect; a free (uNew zero) always lowers it,
    // although its result is null.
    if (pResult || uNew == 0)
        memory.uBytes = memory.uBytes + uNew - uHeld;
    return pResult;
}

// Run before the bounds are installed. A __breakpoint call with a string and then a number returns
// the string without reaching the original; any other call passes through.
const char kHoldIn[] = R"(
    os.execute, os.exit, os.remove, os.rename, os.tmpname = nil, nil, nil, nil, nil
    io, debug, dofile, loadfile, require = nil, nil, nil, nil, nil
    package.loadlib, package.loaders = nil, {}
    -- The error handler's other use, a script's breakpoint, would replace the
    -- instruction budget's hook with a line hook.
    local report = __breakpoint
    __breakpoint = function(first, second, ...)
        if type(first) == "string" and type(second) == "number" then
            return first
        end
        return report(first, second, ...)
    end
)";

struct Companion
{
    const char* sName;
    const char* sSource;
};

// Source-tree files copied into the memory files under their "assets/fuzz" names; the sparkle
// texture keeps its own path.
const Companion kCompanions[] = {
    {"assets/fuzz/clip.ogg", "fuzz/support/colour.ogg"},
    {"assets/fuzz/bat.xml", "assets/anims/bat/bat.xml"},
    {"assets/fuzz/lantern.xml", "assets/anims/lantern/lantern.xml"},
    {"assets/fuzz/sailor.xml", "assets/anims/sailor/sailor.xml"},
    {"assets/fuzz/sparkles.xml", "assets/effects/sparkles.xml"},
    {"assets/effects/sparkle.png", "assets/effects/sparkle.png"},
};

// Three cues; the last runs from 0.35 s to 5 s.
const char kSubtitles[] = "1\n00:00:00,000 --> 00:00:00,100\nfirst\n\n"
                          "2\n00:00:00,150 --> 00:00:00,300\nsecond\n\n"
                          "3\n00:00:00,350 --> 00:00:05,000\nthird\n\n";
} // namespace

FuzzScene::FuzzScene()
{
    // Makes sure the engine services exist before their mediator and hub are saved below.
    FuzzEngine::Get();
    // The engine's own scene stays as it is, unused, while the inputs' scenes take
    // its place as the scene manager.
    static bV_SceneManager* const s_pEngineScene = bV_SceneManager::Get();
    (void)s_pEngineScene;
    // Remembered so that the destructor can put the engine's mediator and hub back.
    m_pEngineMediator = bV_Mediator::GetMediator();
    m_pEngineHub = bV_ScriptHub::Get();
    m_pMediator = std::make_unique<bV_Mediator>();
    bV_Mediator::SetMediator(m_pMediator.get());
    m_pHub = std::make_unique<bV_ScriptHub>();
    bV_ScriptHub::Set(m_pHub.get());
    // Registers the engine's script functions in the new hub, which is now the one set.
    RegisterAllScriptFunctions();
    lua_State* L = m_pHub->GetLuaState();
    static LuaMemory s_memory;
    // The state's original allocator is kept so that BoundedAlloc can hand the real work to it.
    s_memory.pfnAlloc = lua_getallocf(L, &s_memory.pUser);
    g_iHooksLeft = kBudgetHooks;
    // If the hold-in script fails, the process aborts instead of running inputs with the system
    // functions still present.
    if (luaL_dostring(L, kHoldIn) != 0)
        std::abort();
    // LUA_GCCOUNT gives whole kilobytes and LUA_GCCOUNTB the remaining bytes; 37 and 512 give
    // 38400 bytes.
    s_memory.uBytes = static_cast<size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 + lua_gc(L, LUA_GCCOUNTB, 0);
    s_memory.uMost = s_memory.uBytes + kMostLuaBytes;
    // Installed after the count is taken, so the starting count matches what the state already
    // holds.
    lua_setallocf(L, BoundedAlloc, &s_memory);
    lua_sethook(L, CountHook, LUA_MASKCOUNT, kHookInstructions);
    // Made last, once the mediator and hub are in place.
    m_pScene = std::make_unique<bV_SceneManager>();
}

FuzzScene::~FuzzScene()
{
    // Teardown runs in order: the scene first, then the script listeners come off the mediator,
    // then the engine's mediator is set back before this one is deleted, and last the hub.
    m_pScene.reset();
    m_pMediator->RemoveScriptListeners();
    bV_Mediator::SetMediator(m_pEngineMediator);
    m_pMediator.reset();
    bV_ScriptHub::Set(m_pEngineHub);
    m_pHub.reset();
}

void FuzzScene::Run(const std::string& sCode)
{
    m_pHub->Execute(m_pHub->CompileFunction(sCode), nullptr);
}

void FuzzScene::Step(int iFrames)
{
    // m_iFrame carries over between calls, so the pointer pattern and the frame time go on from
    // the last Step.
    for (int i = 0; i < iFrames; ++i, ++m_iFrame)
    {
        bV_InputEvent pointer;
        pointer.x = 512.0f + static_cast<float>(m_iFrame % 8);
        pointer.y = 384.0f;
        pointer.key = bV_InputEvent::kPointerKey;
        // Frame numbers mod 4 give move, down, move, up, so there is a press and a release every
        // four frames; x moves between 512 and 519 with m_iFrame mod 8.
        pointer.type = m_iFrame % 4 == 1   ? bV_InputEvent::PointerDown
                       : m_iFrame % 4 == 3 ? bV_InputEvent::PointerUp
                                           : bV_InputEvent::PointerMove;
        m_pScene->OnPointer(pointer);
        // Deferred script calls run between the pointer event and the update.
        m_pHub->FlushDeferredCalls();
        const float fDt = 1.0f / 30.0f;
        m_pScene->Update(bV_FrameInfo(fDt, fDt, static_cast<float>(m_iFrame) * fDt));
        m_pScene->Draw(&FuzzEngine::Get().Render());
    }
}

void FuzzScene::PutCompanions()
{
    // Read once per process; any empty source file aborts.
    static const std::vector<std::vector<uint8_t>> s_vFiles = []
    {
        std::vector<std::vector<uint8_t>> vFiles;
        for (const Companion& file : kCompanions)
        {
            vFiles.push_back(FuzzEngine::ReadSourceFile(file.sSource));
            if (vFiles.back().empty())
                std::abort();
        }
        return vFiles;
    }();
    FuzzFiles& files = FuzzEngine::Get().Files();
    for (size_t i = 0; i < s_vFiles.size(); ++i)
        files.Put(kCompanions[i].sName, s_vFiles[i].data(), s_vFiles[i].size());
    // sizeof counts the string's terminating zero, hence the minus one.
    files.Put("assets/fuzz/clip.srt", reinterpret_cast<const uint8_t*>(kSubtitles), sizeof kSubtitles - 1);
    // The animation companions go into the same folder as the sample animations.
    PutFuzzAnimationCompanions("assets/fuzz");
}
