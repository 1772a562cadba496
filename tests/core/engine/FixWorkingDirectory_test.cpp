/*
 * Checks that FixWorkingDirectory moves the current folder to the program's folder only when the
 * current one has no "assets" subfolder, and that it shows no message box on the way. A handler
 * collects any box, and each case returns to the starting folder before the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/engine/FixWorkingDirectory.h"
#include "platform/host/system.h"
#include "support/FileSandbox.h"

namespace fs = std::filesystem;

namespace
{
// Message-box handler: pContext is the vector given to SetMessageBoxHandler, and each box is kept
// as "title|text" so an unexpected one shows in the failure output.
void CollectBox(const bvhost::MessageBoxRequest& request, void* pContext)
{
    static_cast<std::vector<std::string>*>(pContext)->push_back(request.sTitle + "|" + request.sText);
}

TEST(FixWorkingDirectory, MovesToTheProgramFolderOnlyFromAFolderWithoutAssets)
{
    struct Case
    {
        const char* name;
        bool withAssets;
        bool movesToProgram;
    };
    const Case vCases[] = {
        {"a game folder stays current", true, false},
        {"a folder without assets gives way to the program's", false, true},
    };
    // The current folder belongs to the whole process, so it is saved here and restored after
    // every case and at the end; otherwise later tests would run elsewhere.
    const std::string sOld = bvhost::CurrentFolder();
    std::vector<std::string> vBoxes;
    bvhost::SetMessageBoxHandler(&CollectBox, &vBoxes);
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        if (c.withAssets)
            fs::create_directory(fs::path(folder.GetPath()) / "assets");
        ASSERT_TRUE(bvhost::SetCurrentFolder(folder.GetPath()));
        const std::string sStart = bvhost::CurrentFolder();
        FixWorkingDirectory();
        EXPECT_EQ(bvhost::CurrentFolder(), c.movesToProgram ? bvhost::ProgramFolder() : sStart);
        bvhost::SetCurrentFolder(sOld);
    }
    // Started in its own folder, the program stays there.
    ASSERT_TRUE(bvhost::SetCurrentFolder(bvhost::ProgramFolder()));
    FixWorkingDirectory();
    EXPECT_EQ(bvhost::CurrentFolder(), bvhost::ProgramFolder());
    bvhost::SetCurrentFolder(sOld);
    EXPECT_TRUE(vBoxes.empty()) << "no change failed";
    // The handler points at the local vector, so it is cleared before that vector goes away.
    bvhost::SetMessageBoxHandler(nullptr, nullptr);
}
} // namespace
