// A native call's arguments and results are its own, whatever native calls run inside
// it (its arrays are kept from call to call, one pair per depth).
#include "core/script/bV_ScriptHub.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Outer(text, code): runs code (which calls Inner with other values), then answers its
// own arguments as it reads them after that, and their count.
void Outer(const bV_DataArray& args, void*, bV_DataArray& results)
{
    bV_ScriptHub* pHub = bV_ScriptHub::Get();
    pHub->Execute(pHub->CompileFunction(args.At(1)->ToString()), nullptr);
    results.PushString(args.At(0)->ToString());
    results.PushInt(static_cast<int32_t>(args.Count()));
}

void Inner(const bV_DataArray& args, void*, bV_DataArray& results)
{
    for (const auto& pArg : args)
        results.PushString("inner " + pArg->ToString());
}
} // namespace

TEST(ScriptRegistration, ANativeCallInsideANativeCallKeepsItsOwnArgumentsAndResults)
{
    LogCapture log;
    bV_ScriptHub hub;
    bV_ScriptHub::Set(&hub);
    hub.RegisterFunction("Outer", Outer, nullptr);
    hub.RegisterFunction("Inner", Inner, nullptr);
    ASSERT_TRUE(hub.Execute(hub.CompileFunction("a, b = Outer('outer', \"x, y, z = Inner(1, 2, 3)\") "
                                                "c, d = Outer('again', \"x2 = Inner('q') w = Outer('deep', 'Inner(9)')\")"),
                            nullptr));
    const auto Global = [&](const char* sName) { return std::unique_ptr<bV_Data>(hub.GetGlobal(sName))->ToString(); };
    EXPECT_EQ(Global("a"), "outer");
    EXPECT_EQ(Global("b"), "2");
    EXPECT_EQ(Global("x") + "," + Global("y") + "," + Global("z"), "inner 1,inner 2,inner 3");
    EXPECT_EQ(Global("c"), "again");
    EXPECT_EQ(Global("d"), "2");
    EXPECT_EQ(Global("x2"), "inner q");
    EXPECT_EQ(Global("w"), "deep");
    bV_ScriptHub::Set(nullptr);
}
