/*
 * Checks that FixWorkingDirectory keeps a current folder that holds an assets folder, or is the
 * program's own folder, and moves to the program folder from any other. Each case runs from a
 * fresh TempFolder, and the caller's folder is put back after every call. No message box may
 * appear in any case.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/shell/FixWorkingDirectory.h"
#include "host/system.h"
#include "support/FileSandbox.h"
#include "support/MessageBoxCapture.h"

namespace fs = std::filesystem;

namespace
{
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
    const std::string sOld = bvhost::CurrentFolder();
    MessageBoxCapture boxes;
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
        // The caller's folder is restored while the TempFolder still exists, so the temporary
        // folder is never left current when it goes out of scope.
        bvhost::SetCurrentFolder(sOld);
    }
    // Started in its own folder, the program stays there.
    ASSERT_TRUE(bvhost::SetCurrentFolder(bvhost::ProgramFolder()));
    FixWorkingDirectory();
    EXPECT_EQ(bvhost::CurrentFolder(), bvhost::ProgramFolder());
    bvhost::SetCurrentFolder(sOld);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << "no change failed";
}
} // namespace
