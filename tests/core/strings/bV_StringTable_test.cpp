/*
 * Tests how bV_StringTable loads XML string files and expands texts in Get. %1% to %5% insert
 * arguments, %key% inserts another stored text and %% is a percent sign. Any text that cannot be
 * expanded answers its own id. The fixture loads one main.xml with a row for each edge case. Each
 * test reads through Get and compares the log file in the save folder.
 */
#include "core/strings/bV_StringTable.h"

#include <gtest/gtest.h>

#include "core/files/bV_FileManager.h"
#include "support/FileSandbox.h"

namespace
{
// Wraps rows in the strings root and a table named main, as Load expects.
std::string Rows(const std::string& sRows)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<strings><table name=\"main\">" + sRows + "</table></strings>";
}

std::string Row(const std::string& sId, const std::string& sText)
{
    return "<row><id>" + sId + "</id><text>" + sText + "</text></row>";
}

class StringTableTest : public ::testing::Test
{
protected:
    StringTableTest()
    {
        // Each row is named for the case it exercises; "unclosed" and "unclosed_bad" differ only
        // in whether the text after '%' is a known key.
        m_sandbox.WriteWorkFile("assets/strings/main.xml",
                                Rows(Row("hello", "Hi %1%!") + Row("title", "Moonlit Manor") + Row("caption", "%title%:") +
                                     Row("broken_ref", "%nothing%:") + Row("percent", "100%%") +
                                     Row("sixth", "%6% left") + Row("zero", "%0%") + Row("five", "%1%%2%%3%%4%%5%") +
                                     Row("trailing", "Done %") + Row("unclosed", "ab%title") +
                                     Row("unclosed_bad", "50% off") + Row("nested", "[%caption%]") +
                                     Row("arg_ref", "(%1%)") + Row("unicode", "Caf\xc3\xa9 %1%") +
                                     Row("leading_zero", "%01%")));
        EXPECT_TRUE(m_table.Load("assets/strings/main"));
    }
    // The log file in the save folder; an empty text means nothing was logged.
    std::string LogText() const { return ReadWholeFile(m_sandbox.GetSaveFolder() + "/logfile.txt"); }

    FileSandbox m_sandbox;
    bV_StringTable m_table;
};

TEST_F(StringTableTest, ExpandsArgumentsAndReferences)
{
    struct Case
    {
        std::string sId;
        std::string sArg1;
        std::string sArg2;
        std::string sExpected;
    };
    // Traced cases: "%6%" lies past the five arguments and "%0%" before them, so both answer the
    // id. "%01%" reads as argument 1 and gives "x". An unknown reference answers the id. An
    // argument is read as an escape when it begins with '%', so "a%b%" is copied as it stands. An
    // empty id answers the empty text.
    const Case aCases[] = {
        { "hello", "Anna", "", "Hi Anna!" },
        { "hello", "", "", "Hi !" },
        { "caption", "", "", "Moonlit Manor:" },
        { "broken_ref", "", "", "broken_ref" },
        { "percent", "", "", "100%" },
        { "sixth", "", "", "sixth" },
        { "zero", "x", "", "zero" },
        { "leading_zero", "x", "", "x" },
        // References insert the stored text without expanding it again.
        { "nested", "", "", "[%title%:]" },
        // Arguments: "%%" is a percent sign, "%key%" a stored text, other '%' texts fail.
        { "arg_ref", "%%", "", "(%)" },
        { "arg_ref", "%title%", "", "(Moonlit Manor)" },
        { "arg_ref", "%missing%", "", "arg_ref" },
        { "arg_ref", "%title", "", "arg_ref" },
        { "arg_ref", "%", "", "arg_ref" },
        { "arg_ref", "a%b%", "", "(a%b%)" },
        { "unicode", "\xc3\xa0", "", "Caf\xc3\xa9 \xc3\xa0" },
        { "unknown_id", "x", "", "unknown_id" },
        { "", "x", "", "" },
    };
    for (const Case& c : aCases)
        EXPECT_EQ(m_table.Get(c.sId, c.sArg1, c.sArg2), c.sExpected) << c.sId << " / " << c.sArg1;
    EXPECT_EQ(m_table.Get("five", "a", "b", "c", "d", "e"), "abcde");
    // The failing expansions above ("sixth", "zero", "broken_ref" and the failing arguments)
    // answer their ids without logging anything.
    EXPECT_EQ(LogText(), "");
}

TEST_F(StringTableTest, UnclosedEscapesAreLoggedAndRescanned)
{
    // A '%' at the very end stays as it is.
    EXPECT_EQ(m_table.Get("trailing"), "Done %");
    // The rest after the '%' is used as a key, then copied once more.
    EXPECT_EQ(m_table.Get("unclosed"), "abMoonlit Manortitle");
    // Here the rest " off" is no stored key, so the whole text fails and Get answers the id.
    EXPECT_EQ(m_table.Get("unclosed_bad"), "unclosed_bad");
    // Each unclosed '%' logs one line, whether Get then answers a text or the id.
    EXPECT_EQ(LogText(), "Error: non-matched percent escape found in string trailing, 'Done %'\n"
                         "Error: non-matched percent escape found in string unclosed, 'ab%title'\n"
                         "Error: non-matched percent escape found in string unclosed_bad, '50% off'\n");
}

TEST_F(StringTableTest, LaterFilesReplaceEarlierTexts)
{
    m_sandbox.WriteWorkFile("assets/strings/patch.xml",
                            "<strings><table>" + Row("title", "Sunlit Manor") + Row("", "no id") +
                                "<row><text>no id element</text></row>" + "<row><id>empty_text</id></row>" +
                                "<row><id>ignored</id><text>x</text><other a=\"1\"/></row></table>"
                                "<table>" + Row("second_table", "yes") + "</table></strings>");
    ASSERT_TRUE(m_table.Load("assets/strings/patch"));
    EXPECT_EQ(m_table.Get("title"), "Sunlit Manor");
    // "caption" still reads "%title%:" from main.xml, yet shows the patched title: references are
    // resolved when Get runs, not when a file loads.
    EXPECT_EQ(m_table.Get("caption"), "Sunlit Manor:");
    // A row with no text element stores an empty text; a row with an extra element is still read,
    // and a second table in the same file is read as well.
    EXPECT_EQ(m_table.Get("empty_text"), "");
    EXPECT_EQ(m_table.Get("ignored"), "x");
    EXPECT_EQ(m_table.Get("second_table"), "yes");

    m_table.Clear();
    // After Clear even a loaded id answers itself.
    EXPECT_EQ(m_table.Get("title"), "title");
}

TEST_F(StringTableTest, LoadFailuresAreLogged)
{
    m_sandbox.WriteWorkFile("assets/strings/bad.xml", "<strings><table>");
    m_sandbox.WriteWorkFile("assets/strings/other.xml", "<texts><table>" + Row("a", "b") + "</table></texts>");
    EXPECT_FALSE(m_table.Load("assets/strings/none"));
    EXPECT_FALSE(m_table.Load("assets/strings/bad"));
    EXPECT_FALSE(m_table.Load("assets/strings/other"));
    // A file that fails to load adds none of its rows, so "a" from other.xml is unknown.
    EXPECT_EQ(m_table.Get("a"), "a");
    EXPECT_EQ(LogText(), "Error: file not found assets/strings/none.xml.\n"
                         "Error: can't load assets/strings/none.xml\n"
                         "Error: can't parse assets/strings/bad.xml\n"
                         "Error: root element 'strings' not found assets/strings/other.xml\n");
}

TEST_F(StringTableTest, IsTheGlobalTableWhileItLives)
{
    EXPECT_EQ(GetStringTable(), &m_table);
    {
        bV_StringTable other;
        EXPECT_EQ(GetStringTable(), &other);
    }
    // The global becomes null when the newest table dies; it does not fall back to m_table, which
    // still lives.
    EXPECT_EQ(GetStringTable(), nullptr);
}
}
