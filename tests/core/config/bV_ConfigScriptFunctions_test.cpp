// bv.config. from Lua over the game's configuration.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/config/bV_Config.h"
#include "support/LogCapture.h"
#include "support/ScriptedScene.h"

namespace
{
// Builds game.lives = 3, a one-item levels array and a title that refers to lives, then installs
// the config globally so the Lua bv.config functions can reach it.
class ConfigScriptFunctionsTest : public ::testing::Test
{
protected:
    ConfigScriptFunctionsTest()
    {
        auto pRoot = std::make_shared<bV_DataTable>();
        bV_DataTable* pGame = pRoot->NewTable("game");
        pGame->SetInt("lives", 3);
        pGame->NewArray("levels")->PushString("harbour");
        pGame->SetString("title", "{@game.lives} lives");
        m_pConfig = std::make_unique<bV_Config>(pRoot);
        SetConfig(m_pConfig.get());
    }
    // Clearing the global here keeps it from pointing at m_pConfig once the fixture is destroyed.
    ~ConfigScriptFunctionsTest() override { SetConfig(nullptr); }

    // Evaluates a Lua expression in the scene and returns the text form of its result.
    std::string Text(const std::string& sExpression) { return m_scripts.Eval(sExpression)->ToString(); }

    LogCapture m_log;
    ScriptedScene m_scripts;
    std::unique_ptr<bV_Config> m_pConfig;
};
} // namespace

TEST_F(ConfigScriptFunctionsTest, ScriptsGetCopiesOfConfigurationValues)
{
    EXPECT_EQ(Text("bv.config.GetData('game.lives')"), "3");
    EXPECT_EQ(Text("bv.config.GetData('game.title')"), "3 lives") << "references are resolved";
    // Lua indexes from 1, so levels[1] is the "harbour" pushed as the first element in C++.
    EXPECT_EQ(Text("bv.config.GetData('game').levels[1]"), "harbour");
    // What a script does with its copy stays with the script.
    m_scripts.Run("local g = bv.config.GetData('game'); g.lives = 99; g.levels[1] = 'moon'");
    EXPECT_EQ(Text("bv.config.GetData('game.lives')"), "3");
    EXPECT_EQ(Text("bv.config.GetData('game.levels')[1]"), "harbour");
    // select('#', ...) counts the returned values; 0 means GetData returned nothing at all, not
    // even nil.
    EXPECT_EQ(Text("select('#', bv.config.GetData('game.nothing'))"), "0") << "nothing for a missing key";
    EXPECT_TRUE(m_log.Lines().empty()) << m_log.Text();

    m_scripts.Run("bv.config.GetData(); bv.config.GetData('')");
    // The call without an argument and the call with '' each log the same error once, giving two
    // lines.
    EXPECT_EQ(m_log.Lines(), (std::vector<std::string>(2, "Error: empty key in bv.config.GetData")));
}
