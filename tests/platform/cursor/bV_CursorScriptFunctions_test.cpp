// bv.cursor. from Lua over the cursor manager.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/cursor/bV_Cursor.h"
#include "support/LogCapture.h"
#include "support/ScriptedScene.h"

namespace
{
// Each test gets its own script scene and log capture; the capture lets a test check that the
// scripts it ran wrote no log line at all.
class CursorScriptFunctionsTest : public ::testing::Test
{
protected:
    // Evaluates one Lua expression and turns its value into text, so a test compares a single
    // string instead of checking type and value apart.
    std::string Text(const std::string& sExpression) { return m_scripts.Eval(sExpression)->ToString(); }

    LogCapture m_log;
    ScriptedScene m_scripts;
};
} // namespace

TEST_F(CursorScriptFunctionsTest, ScriptsLoadSelectAndReadTheCursor)
{
    bV_Cursor cursor;
    // The script functions reach the cursor only through this global, so it is set before the
    // first script runs.
    bV_Cursor::Set(&cursor);
    m_scripts.Run("bv.cursor.Load('assets/cursors/arrow', 2); CursorLoad('assets/cursors/hand', 4);"
                  "bv.cursor.Load('assets/cursors/wait')");
    EXPECT_EQ(cursor.GetCount(), 3);
    EXPECT_EQ(cursor.GetCurrent(), -1) << "loading selects nothing";
    m_scripts.Run("bv.cursor.Set(1)");
    EXPECT_EQ(cursor.GetCurrent(), 1);
    // Three cursors are loaded, so index 5 is past the end and -1 is below the first; neither
    // changes the selection, which stays at 1.
    m_scripts.Run("SetCursor(5); SetCursor(-1)");
    EXPECT_EQ(cursor.GetCurrent(), 1) << "no such cursor";
    m_scripts.Run("SetCursor('2')");
    EXPECT_EQ(cursor.GetCurrent(), 2);

    cursor.SetPosition(12.7f, 300.2f);
    EXPECT_EQ(m_scripts.Eval("bv.cursor.PosX()")->GetType(), Data_Int);
    // 12.7 and 300.2 come back as the integers 12 and 300, so the position is truncated toward
    // zero, not rounded.
    EXPECT_EQ(Text("bv.cursor.PosX() .. ',' .. CursorPosY()"), "12,300");

    EXPECT_EQ(Text("tostring(bv.cursor.GetSystem())"), "false");
    m_scripts.Run("bv.cursor.SetSystem(true)");
    EXPECT_TRUE(cursor.IsSystem());
    EXPECT_EQ(Text("tostring(CursorGetSystem())"), "true");
    m_scripts.Run("CursorSetSystem(0)");
    EXPECT_FALSE(cursor.IsSystem());
    EXPECT_TRUE(m_log.Lines().empty()) << m_log.Text();
}

TEST_F(CursorScriptFunctionsTest, WithoutACursorManagerThePointerReadsAsZero)
{
    ASSERT_EQ(bV_Cursor::Get(), nullptr);
    // With no manager these calls have nothing to act on, and the reads below fall back to 0, 0
    // and false.
    m_scripts.Run("bv.cursor.Load('assets/cursors/arrow', 2); bv.cursor.Set(0); bv.cursor.SetSystem(true)");
    EXPECT_EQ(Text("bv.cursor.PosX() .. ',' .. bv.cursor.PosY() .. ',' .. tostring(bv.cursor.GetSystem())"),
              "0,0,false");
}
