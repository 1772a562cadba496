// Content can put a metatable on every Lua table the engine touches: the globals table,
// the registry (debug.getregistry) and the tables kept in it. Its hooks are content
// code; the engine's reads and writes never run them. So wherever the engine converts
// a Lua value (a native function's arguments, the error reporter's reading of the
// failed call's locals, a read of a global, the save of the game data), a hook that
// raises or that runs the collector, with finalizers due, runs nowhere, and the game
// goes on: the value is converted, the cut of its depth logged, later script function
// calls work and the game data are saved.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/messages/bV_EngineMessages.h"
#include "profiles/bG_ProfileManager.h"
#include "support/GameServices.h"

namespace
{
enum class Path
{
    NativeArguments,
    ReporterLocals,
    GetGlobal,
    Save,
};

struct HookCase
{
    const char* sOwner; // a Lua expression: the tables that get the metatable
    const char* sHook;  // "raise" or "collect"
    Path ePath;
};

const char* PathName(Path ePath)
{
    switch (ePath)
    {
    case Path::NativeArguments:
        return "NativeArguments";
    case Path::ReporterLocals:
        return "ReporterLocals";
    case Path::GetGlobal:
        return "GetGlobal";
    case Path::Save:
        return "Save";
    }
    return "";
}

void PrintTo(const HookCase& hookCase, std::ostream* pOut)
{
    *pOut << hookCase.sHook << " on " << hookCase.sOwner << " at " << PathName(hookCase.ePath);
}

const char* const kRegistry = "{debug.getregistry()}";
const char* const kGlobals = "{_G}";
// Every table the registry holds, the engine's own among them.
const char* const kRegistryTables = "(function() local all = {} for _, v in pairs(debug.getregistry()) do "
                                    "if type(v) == 'table' and not getmetatable(v) then all[#all + 1] = v end "
                                    "end return all end)()";

// Every global the test's scripts use exists before the hooks are set, so that script
// code never reaches them: whatever they write down, the engine ran.
const char* const kContent = R"lua(
deep = {} local cur = deep for i = 1, 5000 do cur.next = {} cur = cur.next end
hooked, finalized, __probe, fresh_read = {}, 0, '', ''
bg_global = {visited = 'before'}
)lua";

// A first cut, logged before the hooks are set, so that the tables where the engine
// marks what it logged are there for them to find.
const char* const kFirstCut = "bv.GetPlatform(deep)";

// Handles with finalizers that come due, for a collecting hook to run.
const char* const kDueFinalizers = R"lua(
for i = 1, 20 do
    local handle = newproxy(true)
    getmetatable(handle).__gc = function() finalized = finalized + 1 end
end
)lua";

std::string HookCode(const HookCase& hookCase)
{
    return std::string("local hooked, raise, error, collectgarbage, rawset, tostring = hooked, '") +
           hookCase.sHook + "' == 'raise', error, collectgarbage, rawset, tostring\n"
                            "local function act(what)\n"
                            "    hooked[#hooked + 1] = what\n"
                            "    if raise then error('a hook ran: ' .. what) end\n"
                            "    collectgarbage()\n"
                            "end\n"
                            "local mt = {__index = function(t, k) act('index ' .. tostring(k)) end,\n"
                            "            __newindex = function(t, k, v) act('newindex ' .. tostring(k)) "
                            "rawset(t, k, v) end}\n"
                            "for _, t in ipairs(" +
           hookCase.sOwner + ") do setmetatable(t, mt) end\n";
}

class ReportCount : public bV_Listener
{
public:
    void OnMessage(const bV_MessageId*, bV_DataTable*) override { ++m_iReports; }
    int m_iReports = 0;
};

class ContentMetatablesTest : public ::testing::TestWithParam<HookCase>
{
protected:
    void SetUp() override
    {
        bV_Mediator::GetMediator()->Subscribe(Event_Brimvault_ScriptHub_Script_Error, &m_reports);
        m_profiles.Add("Ann");
        m_profiles.Select("Ann");
    }

    // The lines of the log that tell of a cut of depth.
    int DepthCutsLogged()
    {
        int iCount = 0;
        for (const std::string& sLine : m_services.LogLines())
            iCount += sLine.find("is nested deeper than") != std::string::npos ? 1 : 0;
        return iCount;
    }

    // Makes the engine convert the deep value on the path.
    void Convert(Path ePath)
    {
        bV_ScriptHub& hub = m_services.Hub();
        switch (ePath)
        {
        case Path::NativeArguments:
            EXPECT_TRUE(hub.Execute(hub.CompileFunction("bv.obj.Get(deep)"), nullptr));
            break;
        case Path::ReporterLocals:
            EXPECT_FALSE(hub.Execute(hub.CompileFunction("local kept = deep error('the script fails')"), nullptr));
            EXPECT_EQ(m_reports.m_iReports, 1);
            break;
        case Path::GetGlobal:
        {
            const std::unique_ptr<bV_Data> pDeep(hub.GetGlobal("deep"));
            EXPECT_NE(pDeep->Get("next"), nullptr);
            const std::unique_ptr<bV_Data> pAbsent(hub.GetGlobal("absent"));
            EXPECT_EQ(pAbsent->GetType(), Data_Null);
            hub.SetGlobalIfNil(bV_DataString("set"), "fresh_read");
            hub.SetGlobalIfNil(bV_DataString("set"), "absent");
            break;
        }
        case Path::Save:
        {
            // Data nested that deep are not saved: the file keeps what it held.
            const std::string sSaved = m_services.ReadSave("p_000000.json");
            m_services.Scene().Run("bg_global.deep = deep");
            m_profiles.SaveProfile();
            EXPECT_EQ(m_services.ReadSave("p_000000.json"), sSaved);
            break;
        }
        }
    }

    GameServices m_services{"{}"};
    ReportCount m_reports;
    bG_ProfileManager m_profiles;
};

TEST_P(ContentMetatablesTest, NoHookRunsWhereTheEngineConvertsAndTheGameGoesOn)
{
    const HookCase& hookCase = GetParam();
    m_services.Scene().Run(kContent);
    m_profiles.SaveProfile();
    if (hookCase.sOwner == kRegistryTables)
        m_services.Scene().Run(kFirstCut);
    const int iCutsBefore = DepthCutsLogged();
    m_services.Scene().Run(kDueFinalizers);
    m_services.Scene().Run(HookCode(hookCase));

    Convert(hookCase.ePath);
    EXPECT_EQ(DepthCutsLogged(), iCutsBefore + 1) << "the cut is logged";
    EXPECT_EQ(lua_gettop(m_services.Hub().GetLuaState()), 0);
    EXPECT_EQ(m_services.Lua("table.concat(hooked, ', ')"), "") << "no hook ran on the engine's turn";

    EXPECT_EQ(m_services.Lua("bv.GetPlatform()"), "pc") << "a later script function call works";
    m_services.Scene().Run("bg_global = {visited = 'after'}");
    m_profiles.SaveProfile();
    EXPECT_EQ(m_services.ReadSave("p_000000.json").substr(16), R"({"profile":{"game_data":{"visited":"after"}}})");
    EXPECT_EQ(m_services.Lua("table.concat(hooked, ', ')"), "");
}

std::vector<HookCase> AllCases()
{
    std::vector<HookCase> vCases;
    for (const char* sOwner : {kRegistry, kGlobals, kRegistryTables})
        for (const char* sHook : {"raise", "collect"})
            for (Path ePath : {Path::NativeArguments, Path::ReporterLocals, Path::GetGlobal, Path::Save})
                vCases.push_back({sOwner, sHook, ePath});
    return vCases;
}

std::string CaseName(const ::testing::TestParamInfo<HookCase>& info)
{
    const std::string sOwner = info.param.sOwner;
    const std::string sWho = sOwner == kRegistry ? "Registry" : sOwner == kGlobals ? "Globals" : "RegistryTables";
    const std::string sHow = std::string(info.param.sHook) == "raise" ? "Raising" : "Collecting";
    return sWho + sHow + "_" + PathName(info.param.ePath);
}

INSTANTIATE_TEST_SUITE_P(Paths, ContentMetatablesTest, ::testing::ValuesIn(AllCases()), CaseName);
} // namespace
