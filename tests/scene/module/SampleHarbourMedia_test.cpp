/*
 * Loads the sample game's harbour start module from the source tree into a sandbox and runs it for
 * four seconds of scene time. The object factory builds the video, grid and timer that the module
 * XML names, and the mediator routes subtitle commands to SubtitleRecorder. Each step updates the
 * scene origin and then flushes deferred script calls, so timer and end callbacks run. Afterwards
 * the test checks the log, the subtitle sequence and that the video and the grid still loop.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/messages/bV_EngineMessages.h"
#include "core/messages/bV_Mediator.h"
#include "scene/factory/bV_ObjectFactory.h"
#include "scene/grid/bV_Grid.h"
#include "scene/module/bV_Module.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "scene/timer/bV_TimerObj.h"
#include "scene/video/bV_Video.h"
#include "support/ImageFiles.h"
#include "support/ScriptedScene.h"
#include "support/TextureDevice.h"

namespace
{
// Keeps the text_id of every subtitle command, or "-" when the payload has none.
class SubtitleRecorder : public bV_Listener
{
public:
    void OnMessage(const bV_MessageId*, bV_DataTable* pPayload) override
    {
        std::string sText;
        m_vSeen.push_back(pPayload->GetString("text_id", sText) ? sText : "-");
    }
    std::vector<std::string> m_vSeen;
};
} // namespace

// The sample game's start module brings a moon video with its alpha and subtitles, a
// waving flag made of the sample's own grid file and a timer; over the video's four
// seconds each does its part.
TEST(SampleHarbourMediaTest, TheMoonTheFlagAndTheTimerPlayInTheStartModule)
{
    TextureDevice env;
    ScriptedScene scripts;
    bV_Mediator mediator;
    SubtitleRecorder subtitles;
    // The mediator is set globally and cleared at the end, so later tests don't reach this stack
    // object.
    bV_Mediator::SetMediator(&mediator);
    mediator.Subscribe(Command_ShowSubtitles, &subtitles);
    // Copies the real sample files, read under BV_SOURCE_DIR, into the sandbox under assets/.
    for (const char* sFile : {"levels/harbour/mod_harbour.xml", "levels/harbour/mod_harbour.lua",
                              "levels/harbour/flag.xml", "levels/harbour/flag_cloth.png", "video/moon.ogg",
                              "video/moon.oggalpha", "video/moon.srt"})
        env.Assets().WriteAsset(std::string("assets/") + sFile,
                                ReadFileBytes(std::string(BV_SOURCE_DIR) + "/assets/" + sFile));
    // These registrations let the module build each of its object types.
    RegisterObjectType("obj", [] { return new bV_Object(); });
    RegisterObjectType("video", [] { return new bV_Video(); });
    RegisterObjectType("grid", [] { return new bV_Grid(); });
    RegisterObjectType("timer", [] { return new bV_TimerObj(); });

    LoadModule("assets/levels/harbour/mod_harbour");
    // Only the origin's children receive the updates below, so harbour_media is attached first.
    scripts.Scene().GetOrigin()->AddChild(FindObjectByName("harbour_media"));
    auto* pMoon = dynamic_cast<bV_Video*>(FindObjectByName("harbour_moon"));
    auto* pFlag = dynamic_cast<bV_Grid*>(FindObjectByName("harbour_flag"));
    ASSERT_TRUE(pMoon && pFlag && dynamic_cast<bV_TimerObj*>(FindObjectByName("harbour_moon_timer")));
    EXPECT_TRUE(pMoon->HasDecoder());
    EXPECT_TRUE(pMoon->IsPlaying());
    EXPECT_EQ(pFlag->GetFrames().size(), 6u);
    EXPECT_EQ(pFlag->GetBlendedVertices().size(), 32u);
    EXPECT_TRUE(pFlag->GetTexture());
    EXPECT_TRUE(pFlag->IsPlaying());
    EXPECT_FALSE(env.Assets().LogContains("Error")) << "every triangle, texture and file is in place";

    // 16 steps of 0.25 s make the video's four seconds.
    for (int i = 0; i < 16; ++i)
    {
        scripts.Scene().GetOrigin()->Update(bV_FrameInfo{0.25f, 0.25f, 0.0f});
        scripts.Hub().FlushDeferredCalls();
    }
    EXPECT_TRUE(env.Assets().LogContains("mod_harbour: the moon has been up for four seconds"));
    // A subtitle id alternates with "-", a command whose payload has no text_id.
    EXPECT_EQ(subtitles.m_vSeen, (std::vector<std::string>{"video_moon_rise", "-", "video_moon_watch", "-"}));
    EXPECT_TRUE(pMoon->IsPlaying()) << "the moon loops";
    EXPECT_TRUE(pFlag->IsPlaying()) << "the flag loops";

    // Objects are deleted before the mediator is unset.
    scripts.Scene().GetOrigin()->DeleteChildren();
    bV_Mediator::SetMediator(nullptr);
}
