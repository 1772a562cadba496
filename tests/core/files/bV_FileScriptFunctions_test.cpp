// bv.file. from Lua over the file manager.

#include <gtest/gtest.h>

#include <string>

#include "support/FileSandbox.h"
#include "support/LogCapture.h"
#include "support/ScriptedScene.h"

// Checks that bv.file.IsExist, evaluated from script, returns a boolean that is true for a work
// file under assets and for a save file reached through the save/ prefix, and false for a missing
// file, a path stepping out with "..", and an unknown root.
TEST(FileScriptFunctionsTest, IsExistAsksTheFileManagersReaders)
{
    LogCapture log;
    ScriptedScene scripts;
    log.GetSandbox().WriteWorkFile("assets/data/here.txt", "x");
    log.GetSandbox().WriteSaveFile("slot.json", "{}");
    const struct
    {
        const char* sCall;
        bool bExists;
    } cases[] = {
        {"bv.file.IsExist('assets/data/here.txt')", true},
        {"bv.file.IsExist('save/slot.json')", true},
        {"bv.file.IsExist('assets/data/gone.txt')", false},
        {"bv.file.IsExist('save/../slot.json')", false},
        {"bv.file.IsExist('elsewhere/here.txt')", false},
    };
    for (const auto& c : cases)
    {
        const std::unique_ptr<bV_Data> pResult = scripts.Eval(c.sCall);
        // ASSERT stops this case before ToBool is read from a result of some other type, and the
        // call text tags every failure.
        ASSERT_EQ(pResult->GetType(), Data_Bool) << c.sCall;
        EXPECT_EQ(pResult->ToBool(), c.bExists) << c.sCall;
    }
}
