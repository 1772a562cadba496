#include "core/shell/StartCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/system.h"
#include "host/window.h"
#include "support/FileSandbox.h"
#include "support/MessageBoxCapture.h"

namespace
{
const char* const kAssetsBox = "Loading Error|Game assets is corrupted.\nPlease reinstall the game to fix the problem.";

TEST(StartCheck, ARunningWindowOfExactlyThatTitleIsBroughtForwardAndMissingAssetsAreReported)
{
    const std::string sTitle = "Mondschein über dem Hügel ✦";
    struct Case
    {
        const char* name;
        const char* runningTitle; // the title a running program's window holds; null: none runs
        bool withConfig;
        bV_StartCheck result;
        bool broughtForward;
        std::vector<std::string> boxes;
    };
    const std::vector<Case> vCases = {
        {"nothing runs, assets there", nullptr, true, bV_StartCheck::Allowed, false, {}},
        {"the same program runs", sTitle.c_str(), true, bV_StartCheck::AlreadyRunning, true, {}},
        {"only the title's beginning matches", "Mondschein über dem Hügel", true, bV_StartCheck::Allowed, false, {}},
        {"a longer title holds it", "Mondschein über dem Hügel ✦ Collector's Edition", true, bV_StartCheck::Allowed,
         false, {}},
        {"no configuration", nullptr, false, bV_StartCheck::AssetsMissing, false, {kAssetsBox}},
    };
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(c.name);
        FileSandbox sandbox(false);
        if (c.withConfig)
            sandbox.WriteWorkFile("assets/config.json", R"({"save_settings": {"folder": "F"}})");
        sandbox.Start();
        bvhost::InstanceBeacon running;
        if (c.runningTitle)
        {
            ASSERT_TRUE(running.Open(bvhost::kWindowClassName, c.runningTitle));
        }
        MessageBoxCapture boxes;

        EXPECT_EQ(CheckStart(sTitle), c.result);
        EXPECT_EQ(running.PollShowRequest(), c.broughtForward);
        EXPECT_EQ(boxes.GetBoxes(), c.boxes);
        // The check itself holds the title from then on, long before any window.
        EXPECT_TRUE(bvhost::FindRunningWindow(bvhost::kWindowClassName, sTitle));
        ReleaseStartClaim();
        running.Close();
        EXPECT_FALSE(bvhost::FindRunningWindow(bvhost::kWindowClassName, sTitle)) << "released with the run";
    }
}
} // namespace
