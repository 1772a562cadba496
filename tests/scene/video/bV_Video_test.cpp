#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/messages/bV_EngineMessages.h"
#include "core/messages/bV_Mediator.h"
#include "platform/texture/bV_Texture.h"
#include "scene/factory/bV_ObjectFactory.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "scene/video/bV_Video.h"
#include "support/ScriptedScene.h"
#include "support/TextureDevice.h"
#include "support/VideoFiles.h"

namespace
{
constexpr int kWidth = 32;
constexpr int kHeight = 16;
constexpr int kPictures = 6;
constexpr int kFps = 8;  // 1/8 s per picture, exact in binary
constexpr float kStep = 0.0625f;

// Subtitles over pictures 2 and 4.
constexpr const char* kSubtitles = "1\n00:00:00,250 --> 00:00:00,375\nsub_a\n\n"
                                   "2\n00:00:00,500 --> 00:00:00,625\nsub_b\n\n";

// Picture i is flat with red 20 + 40 i, and transparent in its first column.
BgraPicture Picture(int iPicture)
{
    BgraPicture picture(kWidth * kHeight * 4);
    for (size_t i = 0; i < picture.size(); i += 4)
    {
        picture[i] = 80;
        picture[i + 1] = 80;
        picture[i + 2] = static_cast<uint8_t>(20 + 40 * iPicture);
        picture[i + 3] = 255;
    }
    return picture;
}

std::vector<uint8_t> AlphaPlane()
{
    std::vector<uint8_t> vPlane(kWidth * kHeight, 255);
    for (int y = 0; y < kHeight; ++y)
        vPlane[static_cast<size_t>(y) * kWidth] = 0;
    return vPlane;
}

// Records every Command_ShowSubtitles as "1:<text_id>" or "0".
class SubtitleRecorder : public bV_Listener
{
public:
    void OnMessage(const bV_MessageId*, bV_DataTable* pPayload) override
    {
        int32_t iShow = -1;
        std::string sText;
        pPayload->GetInt("show", iShow);
        pPayload->GetString("text_id", sText);
        m_vSeen.push_back(iShow == 1 ? "1:" + sText : std::to_string(iShow));
    }

    std::vector<std::string> Take() { return std::exchange(m_vSeen, {}); }

private:
    std::vector<std::string> m_vSeen;
};

class VideoTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::vector<BgraPicture> vPictures;
        for (int i = 0; i < kPictures; ++i)
            vPictures.push_back(Picture(i));
        s_vOgg = EncodeTheora(vPictures, kWidth, kHeight, kFps);
        s_vZAlpha = WriteZAlpha(std::vector<std::vector<uint8_t>>(kPictures, AlphaPlane()));
    }

    void SetUp() override
    {
        ASSERT_FALSE(s_vOgg.empty()) << "ffmpeg with libtheora is needed (scripts/install-deps.sh)";
        m_env.Assets().WriteAsset("assets/video/moon.ogg", s_vOgg);
        m_env.Assets().WriteAsset("assets/video/moon.zalpha", s_vZAlpha);
        m_env.Assets().WriteAsset("assets/video/moon.srt", kSubtitles);
        bV_Mediator::SetMediator(&m_mediator);
        m_mediator.Subscribe(Command_ShowSubtitles, &m_subtitles);
    }

    void TearDown() override
    {
        m_pVideo.reset();
        bV_Mediator::SetMediator(nullptr);
    }

    // A video object named "moon" of the given res, its graphics loaded.
    bV_Video& Load(const std::string& sRes = "assets/video/moon", bool bLooped = false)
    {
        m_pVideo = std::make_unique<bV_Video>();
        bV_DataTable properties;
        properties.SetString("name", "moon");
        properties.SetString("res", sRes);
        properties.SetBool("looped", bLooped);
        m_pVideo->SetProperties(properties);
        m_pVideo->LoadGraphic();
        return *m_pVideo;
    }

    void Advance(float fDt, int iTimes = 1)
    {
        for (int i = 0; i < iTimes; ++i)
            m_pVideo->Update(bV_FrameInfo{fDt, fDt, 0.0f});
    }

    // The number of the picture the video's texture holds, -1 without one.
    int Shown()
    {
        const std::shared_ptr<bV_Texture> pTexture = m_pVideo->GetTexture();
        if (!pTexture)
            return -1;
        const uint32_t uPixel = TextureDevice::PixelOf(*pTexture->GetDeviceTexture(0), 10, 8);
        return static_cast<int>(std::lround((((uPixel >> 16) & 0xFF) - 20.0) / 40.0));
    }

    static std::vector<uint8_t> s_vOgg;
    static std::vector<uint8_t> s_vZAlpha;
    TextureDevice m_env;
    ScriptedScene m_scene;
    bV_Mediator m_mediator;
    SubtitleRecorder m_subtitles;
    std::unique_ptr<bV_Video> m_pVideo;
};

std::vector<uint8_t> VideoTest::s_vOgg;
std::vector<uint8_t> VideoTest::s_vZAlpha;
} // namespace

TEST_F(VideoTest, ShowsTheFirstPictureWithItsAlphaOnceLoaded)
{
    bV_Video& rVideo = Load();
    ASSERT_TRUE(rVideo.HasDecoder());
    EXPECT_EQ(Shown(), 0);
    const std::shared_ptr<bV_Texture> pTexture = rVideo.GetTexture();
    EXPECT_EQ(pTexture->GetName(), "moon_tex");
    EXPECT_EQ(TextureDevice::PixelOf(*pTexture->GetDeviceTexture(0), 0, 8), 0u);
    EXPECT_EQ(TextureDevice::PixelOf(*pTexture->GetDeviceTexture(0), 1, 8) >> 24, 255u);
    const bV_Rect rect = rVideo.GetDrawRect();
    EXPECT_EQ(rect.x, -16.0f);
    EXPECT_EQ(rect.h, 16.0f);
    EXPECT_EQ(rVideo.GetInputRect().w, 32.0f);
    EXPECT_FALSE(rVideo.IsPlaying());
    // Standing still, time changes nothing.
    Advance(1.0f);
    EXPECT_EQ(Shown(), 0);
    rVideo.LogInfo(false, "");
    EXPECT_TRUE(m_env.Assets().LogContains("  - ; playing=0"));
}

// Play at time 0, then updates of 1/16 s: a new picture every 1/8 s, subtitles as
// their times come, and at the end one end trigger with the last picture still shown.
TEST_F(VideoTest, PicturesAndSubtitlesFollowTheVideoTime)
{
    bV_Video& rVideo = Load();
    rVideo.Play(m_scene.Recorder("end"));
    struct Case
    {
        int iUpdates;
        int iPicture;
        std::vector<std::string> vSubtitles;  // sent since the previous case
    };
    const Case aCases[] = {
        {0, 0, {}}, {1, 0, {}}, {2, 1, {}}, {3, 1, {}}, {4, 2, {"1:sub_a"}},
        {5, 2, {}}, {6, 3, {"0"}}, {8, 4, {"1:sub_b"}}, {10, 5, {"0"}}, {11, 5, {}},
    };
    int iDone = 0;
    for (const Case& c : aCases)
    {
        Advance(kStep, c.iUpdates - iDone);
        iDone = c.iUpdates;
        SCOPED_TRACE(c.iUpdates);
        EXPECT_EQ(Shown(), c.iPicture);
        EXPECT_EQ(rVideo.GetFrame(), c.iPicture);
        EXPECT_EQ(m_subtitles.Take(), c.vSubtitles);
        EXPECT_TRUE(rVideo.IsPlaying());
    }
    EXPECT_TRUE(m_scene.Flush().empty());
    Advance(kStep);
    EXPECT_FALSE(rVideo.IsPlaying());
    EXPECT_EQ(Shown(), 5);
    Advance(kStep, 4);
    EXPECT_EQ(m_scene.Flush(), (std::vector<std::string>{"end:moon"}));
}

TEST_F(VideoTest, LatePicturesAreSkippedAndALoopedVideoStartsAgainWithItsSubtitles)
{
    bV_Video& rVideo = Load("assets/video/moon", true);
    rVideo.Play(m_scene.Recorder("end"));
    // Three pictures due at once: two are dropped, the third is shown.
    Advance(0.375f);
    EXPECT_EQ(Shown(), 3);
    EXPECT_EQ(m_subtitles.Take(), (std::vector<std::string>{"1:sub_a", "0"}));
    // Past the end while catching up: one end, and the video is at its start again.
    Advance(1.0f);
    EXPECT_EQ(m_scene.Flush(), (std::vector<std::string>{"end:moon"}));
    EXPECT_TRUE(rVideo.IsPlaying());
    EXPECT_EQ(rVideo.GetFrame(), 0);
    EXPECT_EQ(Shown(), 0);
    m_subtitles.Take();
    // The second pass runs as the first, subtitles included, and loops at its end.
    Advance(kStep, 4);
    EXPECT_EQ(Shown(), 2);
    EXPECT_EQ(m_subtitles.Take(), (std::vector<std::string>{"1:sub_a"}));
    Advance(kStep, 8);
    EXPECT_EQ(Shown(), 0);
    EXPECT_TRUE(rVideo.IsPlaying());
    EXPECT_EQ(m_scene.Flush(), (std::vector<std::string>{"end:moon"}));
}

TEST_F(VideoTest, StopPauseAndSetFrameKeepPictureAndTimeTogether)
{
    bV_Video& rVideo = Load();
    rVideo.Play(bV_DataScriptFunction());
    Advance(kStep, 5);
    EXPECT_EQ(m_subtitles.Take(), (std::vector<std::string>{"1:sub_a"}));
    // Play while playing does not rewind.
    rVideo.Play(bV_DataScriptFunction());
    EXPECT_EQ(Shown(), 2);

    EXPECT_TRUE(rVideo.Stop());
    EXPECT_FALSE(rVideo.IsPlaying());
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(m_subtitles.Take(), (std::vector<std::string>{"0"}));

    // SetFrame shows that picture and stops there; playing on continues from it.
    rVideo.SetFrame(3);
    EXPECT_EQ(Shown(), 3);
    EXPECT_FALSE(rVideo.IsPlaying());
    rVideo.Pause(false);
    Advance(0.125f);
    EXPECT_EQ(Shown(), 4);
    EXPECT_EQ(m_subtitles.Take(), (std::vector<std::string>{"1:sub_b"}));
    rVideo.Pause(true);
    Advance(0.5f);
    EXPECT_EQ(Shown(), 4);

    // "playing" only sets the flag: the video goes on from where it is.
    bV_DataTable properties;
    properties.SetBool("playing", true);
    rVideo.SetProperties(properties);
    Advance(0.125f);
    EXPECT_EQ(Shown(), 5);

    // "frame" is SetFrame; below 0 is the first picture.
    bV_DataTable frame;
    frame.SetInt("frame", 1);
    rVideo.SetProperties(frame);
    EXPECT_EQ(Shown(), 1);
    rVideo.SetFrame(-4);
    EXPECT_EQ(rVideo.GetFrame(), 0);
    EXPECT_EQ(Shown(), 0);

    // After a device reset the same picture comes back in a new texture.
    rVideo.SetFrame(2);
    const std::shared_ptr<bV_Texture> pBefore = rVideo.GetTexture();
    rVideo.RefreshGraphics(false);
    EXPECT_NE(rVideo.GetTexture(), pBefore);
    EXPECT_EQ(Shown(), 2);
}

TEST_F(VideoTest, AShownSubtitleIsWithdrawnWhenTheGraphicsGo)
{
    bV_Video& rVideo = Load();
    rVideo.Play(bV_DataScriptFunction());
    Advance(kStep, 4);
    EXPECT_EQ(m_subtitles.Take(), (std::vector<std::string>{"1:sub_a"}));
    rVideo.UnloadGraphic();
    EXPECT_EQ(m_subtitles.Take(), (std::vector<std::string>{"0"}));
    EXPECT_FALSE(rVideo.HasDecoder());
    EXPECT_FALSE(rVideo.GetTexture());
    // Parked, it keeps its place and shows it again when it comes back.
    Advance(kStep, 4);
    rVideo.LoadGraphic();
    EXPECT_EQ(Shown(), 2);
}

// Objects made before their graphics (a module's, a clone) and videos whose file is
// missing or broken never reach a decoder that is not there; a missing or broken
// file is logged by name, a video without a res is not.
TEST_F(VideoTest, WithoutADecoderNothingPlaysOrDraws)
{
    m_env.Assets().WriteAsset("assets/video/noise.ogg", std::string(5000, 'x'));
    for (const char* sRes : {"", "assets/video/none", "assets/video/noise"})
    {
        SCOPED_TRACE(sRes);
        bV_Video& rVideo = Load(sRes);
        EXPECT_FALSE(rVideo.HasDecoder());
        rVideo.Play(m_scene.Recorder("end"));
        Advance(0.5f, 3);
        rVideo.SetFrame(2);
        EXPECT_FALSE(rVideo.Stop());
        rVideo.RefreshGraphics(true);
        EXPECT_FALSE(rVideo.GetTexture());
        EXPECT_EQ(rVideo.GetDrawRect().w, 0.0f);
        EXPECT_TRUE(m_scene.Flush().empty());
    }
    EXPECT_EQ(m_env.Assets().LogCount("Error: video moon could not find \"assets/video/none\" ogg file!"), 1);
    EXPECT_TRUE(m_env.Assets().LogContains("could not decode \"assets/video/noise\""));
    EXPECT_EQ(m_env.Assets().LogCount("Error:"), 2);

    bV_Video& rSource = Load();
    rSource.SetFrame(2);
    RegisterObjectType("video", [] { return new bV_Video(); });
    const std::unique_ptr<bV_Object> pClone(CloneObject("_copy", &rSource, false));
    auto* pVideo = dynamic_cast<bV_Video*>(pClone.get());
    ASSERT_TRUE(pVideo);
    EXPECT_FALSE(pVideo->HasDecoder());
    EXPECT_EQ(pVideo->GetFrame(), 2);
    pVideo->LoadGraphic();
    ASSERT_TRUE(pVideo->GetTexture());
    EXPECT_EQ(pVideo->GetTexture()->GetName(), "moon_copy_tex");
    const uint32_t uSource = TextureDevice::PixelOf(*rSource.GetTexture()->GetDeviceTexture(0), 10, 8);
    const uint32_t uClone = TextureDevice::PixelOf(*pVideo->GetTexture()->GetDeviceTexture(0), 10, 8);
    EXPECT_EQ(Shown(), 2);
    EXPECT_EQ(uClone, uSource);
}

namespace
{
// A video "moon" between the siblings of its container "shelf" in the drawn scene,
// and one Lua listener of Command_ShowSubtitles that runs the case's action the first
// time it gets the awaited "show" value. Frames run as the engine runs them: the
// deferred calls are flushed, then the scene is updated.
class VideoSubtitleListenerTest : public VideoTest
{
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        m_env.Assets().WriteAsset("assets/video/sun.ogg", s_vOgg);
        m_env.Assets().WriteAsset("assets/video/sun.srt", kSubtitles);
        RegisterObjectType("obj", [] { return new bV_Object(); });
        m_scene.Run("bv.msg.Subscribe('Command_ShowSubtitles', function(sName, p)\n"
                    "  if action and not done and p.show == awaited then done = true; action() end\n"
                    "end)");
    }

    void BuildShelf()
    {
        auto* pShelf = new bV_Object("shelf");
        m_scene.Scene().GetOrigin()->AddChild(pShelf);
        auto* pVideo = new bV_Video();
        bV_DataTable properties;
        properties.SetString("name", "moon");
        properties.SetString("res", "assets/video/moon");
        pVideo->SetProperties(properties);
        pShelf->AddChild(pVideo);
        pShelf->AddChild(new bV_Object("jar"));
    }

    void Frames(int iCount)
    {
        for (int i = 0; i < iCount; ++i)
        {
            m_scene.Hub().FlushDeferredCalls();
            m_scene.Scene().Update(bV_FrameInfo{kStep, kStep, 0.0f});
        }
    }

    void ClearScene()
    {
        m_scene.Run("action = nil");
        m_scene.Scene().GetOrigin()->DeleteChildren();
        m_scene.Scene().GetStorage()->DeleteChildren();
        m_scene.Hub().FlushDeferredCalls();
    }
};
} // namespace

// Every way a video's subtitle is shown or withdrawn, against every listener action
// that takes the video (or its siblings) away: the listener runs while the code that
// sent the message is under way, which stops once the video is gone or changed, and
// the video, its container and the scene go on.
TEST_F(VideoSubtitleListenerTest, ListenersMayRemoveTheVideoFromEveryPlaceASubtitleIsSentFrom)
{
    struct EntryPoint
    {
        const char* sWhat;
        int iAwaited;           // the "show" value the listener acts on
        const char* sCode;      // run while sub_a shows; empty: the update that shows it
        bool bDeletesVideo;
    };
    const EntryPoint aEntries[] = {
        {"update", 1, "", false},
        {"stop", 0, "bv.obj.vid.Stop('moon')", false},
        {"play", 0, "bv.obj.vid.Pause('moon', 1); bv.obj.vid.Play('moon')", false},
        {"set frame", 0, "bv.obj.Set('moon', {frame = 1})", false},
        {"animated frame", 0, "bv.obj.Animate('moon', 'frame', 0, 0, nil, {0, 0, 1, 1, 0, 1})", false},
        {"set res", 0, "bv.obj.Set('moon', {res = 'assets/video/sun'})", false},
        {"container unloaded", 0, "bv.obj.UnloadGraphic('shelf')", false},
        {"container detached", 0, "bv.obj.Detach('shelf')", false},
        {"deleted", 0, "bv.obj.Delete('moon')", true},
    };
    struct Action
    {
        const char* sWhat;
        const char* sCode;
    };
    const Action aActions[] = {
        {"delete", "bv.obj.Delete('moon')"},
        {"detach", "bv.obj.Detach('moon')"},
        {"unload", "bv.obj.UnloadGraphic('moon')"},
        {"res", "bv.obj.Set('moon', {res = 'assets/video/sun'})"},
        {"siblings", "bv.obj.Delete('jar'); bv.obj.Create('new', 'obj'); bv.obj.Attach('new', 'shelf')"},
    };
    for (const EntryPoint& entry : aEntries)
        for (const Action& action : aActions)
        {
            SCOPED_TRACE(std::string(entry.sWhat) + " x " + action.sWhat);
            BuildShelf();
            m_scene.Run("done = false; awaited = " + std::to_string(entry.iAwaited) + "; action = function() " +
                        action.sCode + " end");
            m_scene.Run("bv.obj.vid.Play('moon')");
            Frames(4);
            if (*entry.sCode)
                m_scene.Run(entry.sCode);
            Frames(4);
            EXPECT_TRUE(m_scene.Eval("done")->ToBool()) << "the listener ran";
            auto* pVideo = dynamic_cast<bV_Video*>(FindObjectByName("moon"));
            const std::string sAction = action.sWhat;
            if (entry.bDeletesVideo || sAction == "delete")
                EXPECT_EQ(pVideo, nullptr);
            else if (sAction == "detach")
                EXPECT_EQ(pVideo->GetParent(), m_scene.Scene().GetStorage());
            else if (sAction == "unload")
                EXPECT_FALSE(pVideo->IsGraphicsLoaded());
            else if (sAction == "res")
                EXPECT_EQ(pVideo->GetRes(), "assets/video/sun");
            else
            {
                EXPECT_EQ(FindObjectByName("jar"), nullptr);
                EXPECT_EQ(FindObjectByName("new")->GetParent(), FindObjectByName("shelf"));
            }
            ClearScene();
        }
}

// Content that stops a video and then shows a caption of its own: the video's "hide"
// has reached the listener when Stop returns, so the caption set afterwards stays. A
// video deleted with its level withdraws its subtitle while the level goes, before the
// next level is built.
TEST_F(VideoSubtitleListenerTest, ListenersHaveRunWhenTheCallThatWithdrawsTheSubtitleReturns)
{
    const auto Traced = [this] {
        std::vector<std::string> vTraced;
        for (const std::string& sLine : m_env.Assets().LogLines())
            for (const char* sMark : {"hidden", "stopped", "next level"})
                if (sLine.find(sMark) != std::string::npos)
                    vTraced.push_back(sMark);
        return vTraced;
    };
    BuildShelf();
    m_scene.Run("bv.obj.Create('caption', 'obj'); bv.obj.Attach('caption', 'shelf')\n"
                "done = false; awaited = 0\n"
                "action = function() bv.dbg.Trace('hidden'); bv.obj.Set('caption', {visible = false}) end");
    m_scene.Run("bv.obj.vid.Play('moon')");
    Frames(4);
    m_env.Assets().ClearLog();
    m_scene.Run("bv.obj.vid.Stop('moon'); bv.dbg.Trace('stopped'); bv.obj.Set('caption', {visible = true})");
    EXPECT_EQ(Traced(), (std::vector<std::string>{"hidden", "stopped"}));
    Frames(2);
    EXPECT_EQ(Traced(), (std::vector<std::string>{"hidden", "stopped"}));
    EXPECT_TRUE(FindObjectByName("caption")->IsVisible());

    m_scene.Run("done = false; action = function() bv.dbg.Trace('hidden') end");
    m_scene.Run("bv.obj.vid.Play('moon')");
    Frames(4);
    m_env.Assets().ClearLog();
    m_scene.Scene().GetOrigin()->DeleteChildren();
    m_scene.Run("bv.dbg.Trace('next level'); bv.obj.Create('door', 'obj')");
    Frames(2);
    EXPECT_EQ(Traced(), (std::vector<std::string>{"hidden", "next level"}));
    ClearScene();
}
