#include "core/log/bV_Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "core/files/bV_FileManager.h"
#include "support/CommaLocale.h"
#include "support/FileSandbox.h"
#include "support/TestEngine.h"

namespace fs = std::filesystem;

namespace
{
class LogTest : public ::testing::Test
{
protected:
    std::string LogText() const { return ReadWholeFile(m_sandbox.GetSaveFolder() + "/logfile.txt"); }
    FileSandbox m_sandbox;
};

TEST_F(LogTest, EachCallAppendsOneFormattedLine)
{
    Log("Error: file not found %s.", "assets/a.png");
    Log("%d objects, %.2f seconds", 12, 1.5);
    const std::string sLong(5000, 'w');
    Log("%s", sLong.c_str());
    WriteLogLine("");
    EXPECT_EQ(LogText(), "Error: file not found assets/a.png.\n12 objects, 1.50 seconds\n" + sLong + "\n\n");
}

TEST_F(LogTest, TextFromDataIsWrittenAsItIs)
{
    // Callers pass data as an argument; WriteLogLine never formats.
    const std::string sFromData = "%s%n%d 100%";
    Log("name: %s", sFromData.c_str());
    WriteLogLine(sFromData);
    EXPECT_EQ(LogText(), "name: %s%n%d 100%\n%s%n%d 100%\n");
}

TEST_F(LogTest, NumbersAreWrittenInTheCLocaleWhateverTheUserLocale)
{
    CommaLocale comma;
    ASSERT_TRUE(comma.IsActive()) << CommaLocale::Why();
    char aText[16];
    std::snprintf(aText, sizeof(aText), "%.1f", 2.5);
    ASSERT_STREQ(aText, "2,5");
    Log("%.1f", 2.5);
    // The thread's own locale is left as it was.
    std::snprintf(aText, sizeof(aText), "%.1f", 2.5);
    EXPECT_STREQ(aText, "2,5");
    EXPECT_EQ(LogText(), "2.5\n");
}

TEST_F(LogTest, NothingIsWrittenWithoutEngineNames)
{
    m_sandbox.GetEngine().SetGameName("");
    Log("lost line");
    m_sandbox.GetEngine().SetGameName(FileSandbox::kGame);
    Log("kept line");
    EXPECT_EQ(LogText(), "kept line\n");
}

TEST_F(LogTest, AFailedLogWriteDoesNotLogAgain)
{
    // The log file cannot be written: the failure the file manager reports must
    // not come back through the log (it would recurse without end).
    fs::create_directories(m_sandbox.GetSaveFolder() + "/logfile.txt");
    Log("cannot be stored");
    WriteLogLine("nor this");
    EXPECT_TRUE(fs::is_directory(m_sandbox.GetSaveFolder() + "/logfile.txt"));
    fs::remove(m_sandbox.GetSaveFolder() + "/logfile.txt");
    // Logging works again once the file can be written.
    Log("after");
    EXPECT_EQ(LogText(), "after\n");
}

TEST(LogWithoutServices, CallsBeforeTheEngineExistWriteNothing)
{
    TempFolder temp;
    ScopedEnv dataHome("XDG_DATA_HOME", temp.GetPath());
    Log("no file manager: %d", 1);
    {
        bV_FileManager manager;
        manager.Init();
        Log("no engine: %d", 2);
    }
    EXPECT_TRUE(fs::is_empty(temp.GetPath()));
}
}
