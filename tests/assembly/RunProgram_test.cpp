#include <gtest/gtest.h>

#include "assembly/RunProgram.h"
#include "core/values/bV_Exception.h"
#include "platform/engine/Brimvault.h"
#include "platform/engine/bV_Application.h"
#include "support/Display.h"
#include "support/FileSandbox.h"
#include "support/MessageBoxCapture.h"

namespace
{
// An application whose start check answers what the test sets, which counts how often
// it is made, which ends its run as soon as it has started, and which throws like a
// damaged configuration when asked.
class QuickApplication : public bV_Application
{
public:
    static inline bV_StartCheck s_check = bV_StartCheck::Allowed;
    static inline bool s_bDamaged = false;
    static inline int s_iMade = 0;
    static inline int s_iStarts = 0;

    QuickApplication()
    {
        ++s_iMade;
        if (s_bDamaged)
            throw bV_Exception("Error: no %s in the configuration.", "save_settings.folder");
    }
    static bV_StartCheck CheckStart() { return s_check; }
    bV_DisplayMode GetDisplayMode() override { return {false, 320, 240, "Quick application"}; }
    void AfterInit() override
    {
        ++s_iStarts;
        Brimvault::GetEngine()->Quit();
    }
    void AfterProcess(const bV_FrameInfo&) override {}
};

class RunProgramTest : public ::testing::Test
{
protected:
    RunProgramTest() : m_sandbox(false)
    {
        m_sandbox.WriteWorkFile("assets/config.json", R"({"Brimvault": {"gameName": "Quick"}})");
        QuickApplication::s_check = bV_StartCheck::Allowed;
        QuickApplication::s_bDamaged = false;
        QuickApplication::s_iMade = 0;
        QuickApplication::s_iStarts = 0;
    }

    FileSandbox m_sandbox;
    MessageBoxCapture m_boxes;
};

// A start the check ends makes no application: making one writes to the save folder
// (a log line, the settings), which belongs to the copy that runs.
TEST_F(RunProgramTest, TheStartCheckDecidesWhetherTheApplicationIsMadeAndRunsAndTheExitCode)
{
    BV_SKIP_WITHOUT_DISPLAY();
    struct Case
    {
        bV_StartCheck check;
        int iExitCode;
        int iRuns; // how often the application is made, and how often it starts
    };
    const Case aCases[] = {
        {bV_StartCheck::Allowed, 0, 1},
        {bV_StartCheck::AlreadyRunning, 0, 0},
        {bV_StartCheck::AssetsMissing, 1, 0},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(static_cast<int>(c.check));
        QuickApplication::s_check = c.check;
        QuickApplication::s_iMade = 0;
        QuickApplication::s_iStarts = 0;
        EXPECT_EQ(RunProgram<QuickApplication>("assets/config"), c.iExitCode);
        EXPECT_EQ(QuickApplication::s_iMade, c.iRuns);
        EXPECT_EQ(QuickApplication::s_iStarts, c.iRuns);
        EXPECT_EQ(Brimvault::GetEngine(), nullptr) << "the engine is shut down";
    }
    EXPECT_TRUE(m_boxes.GetBoxes().empty()) << "the start check shows its own boxes; the flow adds none";
}

TEST_F(RunProgramTest, ADamagedConfigurationEndsWithTheLoadingErrorBoxAndOne)
{
    QuickApplication::s_bDamaged = true;
    EXPECT_EQ(RunProgram<QuickApplication>("assets/config"), 1);
    EXPECT_EQ(QuickApplication::s_iStarts, 0);
    ASSERT_EQ(m_boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(m_boxes.GetBoxes()[0].rfind("Loading Error|", 0), 0u) << m_boxes.GetBoxes()[0];
    EXPECT_EQ(Brimvault::GetEngine(), nullptr) << "the engine is shut down after the box";
}

TEST_F(RunProgramTest, TheProgramsPartRunsOnTheBuiltEngineAndItsCodeIsTheAnswer)
{
    std::string sGameName;
    EXPECT_EQ(RunWithEngine("assets/config",
                            [&] {
                                if (Brimvault* pEngine = Brimvault::GetEngine())
                                    sGameName = pEngine->GetGameName();
                                return 7;
                            }),
              7);
    EXPECT_EQ(sGameName, "Quick") << "the engine is built from the named configuration";
    EXPECT_EQ(Brimvault::GetEngine(), nullptr);
    EXPECT_TRUE(m_boxes.GetBoxes().empty());
}
} // namespace
