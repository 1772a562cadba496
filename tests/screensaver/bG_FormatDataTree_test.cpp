/*
 * Checks the text that FormatDataTree builds from a data tree: one "key = " line per entry, string
 * values in quotes, nested levels indented, and a depth limit on deep trees.
 */
#include "bG_FormatDataTree.h"

#include <gtest/gtest.h>

#include <string>

#include "core/values/bV_Data.h"

namespace
{
TEST(FormatDataTree, ListsKeysInOrderWithStringValuesAndNestedLevels)
{
    bV_DataTable report;
    report.SetString("module", "scr");
    report.SetInt("line", 12);
    // Keys come out sorted ("line" before "module", though set after it). An integer prints only
    // its key, and start level 0 puts one separator before the first line.
    EXPECT_EQ(FormatDataTree(&report, 0, '\n', '\t'), "\nline = \nmodule = 'scr'\n");

    bV_DataArray* pStack = report.NewArray("callstack");
    bV_DataTable* pLevel = pStack->PushNewTable();
    pLevel->SetString("funcname", "Start");
    pLevel->NewTable("locals")->SetString("item", "coin");
    // Array items that are not tables are left out; table items list their keys one level below
    // the array, and their float prints bare like the integer.
    pStack->PushString("not a table: left out");
    pStack->PushNewTable()->SetFloat("line", 3.5f);
    EXPECT_EQ(FormatDataTree(&report, 0, '\n', '\t'),
              "\n"
              "callstack = \n"
              "funcname = 'Start'\n"
              "locals = \n"
              "\titem = 'coin'\n"
              "line = \n"
              "line = \n"
              "module = 'scr'\n");
    // From level 1 there is no leading separator, and each level past the start adds one indent
    // character.
    EXPECT_EQ(FormatDataTree(&report, 1, '|', '-'),
              "callstack = |-funcname = 'Start'|-locals = |--item = 'coin'|-line = |line = |module = 'scr'|");
}

TEST(FormatDataTree, AnythingButATableOrArrayGivesNothing)
{
    const bV_DataString text("text");
    const bV_Data none;
    EXPECT_EQ(FormatDataTree(&text, 0, '\n', '\t'), "");
    EXPECT_EQ(FormatDataTree(&none, 0, '\n', '\t'), "");
    EXPECT_EQ(FormatDataTree(nullptr, 0, '\n', '\t'), "");
    const bV_DataTable empty;
    EXPECT_EQ(FormatDataTree(&empty, 0, '\n', '\t'), "\n");
}

// A script's locals may hold a table nested far deeper than anyone reads; its
// report must neither take the stack nor, with one more indent per level, the memory.
TEST(FormatDataTree, StopsAtItsDepthLimit)
{
    bV_DataTable root;
    bV_DataTable* pNode = &root;
    for (int i = 0; i < 4000; ++i)
        pNode = pNode->NewTable("next");
    const std::string sText = FormatDataTree(&root, 0, '\n', '\t');
    size_t uLines = 0;
    for (char c : sText)
        uLines += c == '\n' ? 1 : 0;
    EXPECT_EQ(uLines, static_cast<size_t>(kFormatMaxDepth + 2)) << "the leading separator, then one line per level";
    EXPECT_EQ(sText.substr(0, 9), "\nnext = \n");
}
} // namespace
