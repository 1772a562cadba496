// bv.strings. from Lua over the engine's string table.

#include <gtest/gtest.h>

#include <string>

#include "core/strings/bV_StringTable.h"
#include "support/FileSandbox.h"
#include "support/LogCapture.h"
#include "support/ScriptedScene.h"

namespace
{
// Writes an extra table file into the sandbox of the LogCapture, so scripts can load it. m_strings
// is the engine table that the bv.strings functions act on while the fixture lives.
class StringScriptFunctionsTest : public ::testing::Test
{
protected:
    StringScriptFunctionsTest()
    {
        m_log.GetSandbox().WriteWorkFile(
            "assets/strings/extra.xml",
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<strings><table name=\"extra\">"
            "<row><id>found</id><text>%1% found %2% of %3%%4%%5%</text></row>"
            "<row><id>greeting</id><text>Hello</text></row></table></strings>");
    }
    std::string Text(const std::string& sExpression) { return m_scripts.Eval(sExpression)->ToString(); }

    LogCapture m_log;
    ScriptedScene m_scripts;
    bV_StringTable m_strings;
};
} // namespace

TEST_F(StringScriptFunctionsTest, ScriptsLoadTablesAndFetchTextsWithInsertedArguments)
{
    EXPECT_EQ(Text("bv.strings.Get('greeting')"), "greeting") << "an unknown id answers itself";
    m_scripts.Run("bv.strings.Load('assets/strings/extra')");
    EXPECT_EQ(Text("bv.strings.Get('greeting')"), "Hello");
    // StringGet is the global form of bv.strings.Get. Numbers and booleans are inserted as text,
    // so true becomes "1" in the fifth place.
    EXPECT_EQ(Text("StringGet('found', 'Ann', 3, 5, '!', true)"), "Ann found 3 of 5!1");
    // Arguments left out are empty texts.
    EXPECT_EQ(Text("bv.strings.Get('found', 'Bo')"), "Bo found  of ");
    // A missing file only logs two lines; the script goes on and nothing is thrown.
    m_scripts.Run("StringLoad('assets/strings/none')");
    EXPECT_EQ(m_log.Lines(), (std::vector<std::string>{"Error: file not found assets/strings/none.xml.",
                                                       "Error: can't load assets/strings/none.xml"}));
}
