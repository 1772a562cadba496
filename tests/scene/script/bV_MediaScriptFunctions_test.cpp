// bv.obj.grid. and bv.obj.vid. from Lua: they drive objects of exactly their type.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scene/grid/bV_Grid.h"
#include "scene/video/bV_Video.h"
#include "support/ScriptedScene.h"
#include "support/TextureDevice.h"

namespace
{
// One vertex over three keyframes at 4 keyframes per second: x 0, 10, 20.
const char* const kGrid = R"(<grid texture="assets/grids/page" loop="0" fps="4"><frames>
  <frame interp="0"><vertex id="0" pos_x="0" pos_y="0" tu="0" tv="0"/></frame>
  <frame interp="0"><vertex id="0" pos_x="10" pos_y="0" tu="0" tv="0"/></frame>
  <frame interp="0"><vertex id="0" pos_x="20" pos_y="0" tu="0" tv="0"/></frame>
</frames><triangles/></grid>)";

// A video object that writes down what it is asked instead of decoding.
class RecordingVideo : public bV_Video
{
public:
    // Play logs "Play -" when endtrig is empty and "Play trigger" otherwise. This lets the video
    // test tell VidPlay('moon') apart from the call that passes 'done = 1'.
    void Play(const bV_DataScriptFunction& endtrig) override
    {
        m_vCalls.push_back("Play " + std::string(endtrig.IsEmpty() ? "-" : "trigger"));
    }
    bool Stop() override
    {
        m_vCalls.push_back("Stop");
        return true;
    }
    void Pause(bool bPause) override { m_vCalls.push_back(bPause ? "Pause 1" : "Pause 0"); }

    // Calls are logged in the order they arrive. The video test compares the whole list, so an
    // extra, missing or reordered call fails it.
    std::vector<std::string> m_vCalls;
};

// A game's video type: its own type name keeps the video functions away.
class GameVideo : public RecordingVideo
{
public:
    // Because the type name differs from the base type's, every bv.obj.vid call in the second test
    // leaves this object alone, and its m_vCalls stays empty.
    std::string GetTypeName() const override { return "video_gm"; }
};

class MediaScriptFunctionsTest : public ::testing::Test
{
protected:
    // Park adds the object under the scene's storage root and then names it, so scripts can find
    // it by that name. It returns the same pointer so the test can inspect the object directly.
    template <typename T>
    T* Park(T* pObject, const std::string& sName)
    {
        m_scripts.Scene().GetStorage()->AddChild(pObject);
        pObject->SetName(sName);
        return pObject;
    }

    TextureDevice m_env;
    ScriptedScene m_scripts;
};
} // namespace

TEST_F(MediaScriptFunctionsTest, ScriptsEditPlayPauseAndStopGrids)
{
    // The grid is written as assets/grids/flag.xml, and SetProperties with res "assets/grids/flag"
    // loads it. That gives the three keyframes asserted below.
    m_env.Assets().WriteAsset("assets/grids/flag.xml", kGrid);
    bV_Grid* pGrid = Park(new bV_Grid(), "flag");
    bV_DataTable res;
    res.SetString("res", "assets/grids/flag");
    pGrid->SetProperties(res);
    ASSERT_EQ(pGrid->GetFrames().size(), 3u);

    // The arguments after keyframe 1 alternate a vertex id with a property table. The grid has
    // only vertex 0, so the entry for vertex 9 does not stop vertex 0 from being set to (50, 5).
    m_scripts.Run("bv.obj.grid.Set('flag', 1, {0, {pos_x = 50, pos_y = 5}, 9, {pos_x = 1}})");
    EXPECT_FLOAT_EQ(pGrid->GetFrames()[1].vertices[0].x, 50.0f);
    EXPECT_FLOAT_EQ(pGrid->GetFrames()[1].vertices[0].y, 5.0f);
    EXPECT_FLOAT_EQ(pGrid->GetFrames()[0].vertices[0].x, 0.0f) << "only the keyframe named";

    // GridSetImage is the global alias of bv.obj.grid.SetImage. Here it makes keyframe 2 current.
    m_scripts.Run("GridSetImage('flag', 2)");
    EXPECT_EQ(pGrid->GetFrame(), 2);
    // A nil frame keeps keyframe 2 current, while the third argument replaces the texture path.
    m_scripts.Run("bv.obj.grid.SetImage('flag', nil, 'assets/grids/other')");
    EXPECT_EQ(pGrid->GetFrame(), 2);
    EXPECT_EQ(pGrid->GetTexturePath(), "assets/grids/other");

    // Play restarts at keyframe 0 and stores the end trigger. The trigger appends "flag:" plus the
    // sender to events, which Flush returns.
    m_scripts.Run("GridPlay('flag', 'events[#events + 1] = \"flag:\" .. bv_params.sender')");
    EXPECT_TRUE(pGrid->IsPlaying());
    EXPECT_EQ(pGrid->GetFrame(), 0) << "played from the first keyframe";
    m_scripts.Run("bv.obj.grid.Pause('flag', 1)");
    EXPECT_FALSE(pGrid->IsPlaying());
    // A whole second passes while paused, which is four keyframes at fps 4, yet the frame stays at
    // 0.
    pGrid->Update(bV_FrameInfo(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(pGrid->GetFrame(), 0) << "paused";
    m_scripts.Run("bv.obj.grid.Pause('flag', 0)");
    // At 4 keyframes per second, each 0.25 s step advances one keyframe: 0→1→2. With loop="0", the
    // end trigger then fires exactly once.
    for (int i = 0; i < 3; ++i)
        pGrid->Update(bV_FrameInfo(0.25f, 0.25f, 0.0f));
    EXPECT_EQ(pGrid->GetFrame(), 2);
    EXPECT_EQ(m_scripts.Flush(), (std::vector<std::string>{"flag:flag"}));

    // Play and GridStop run in one chunk, and the stop wins: the grid ends up not playing.
    m_scripts.Run("bv.obj.grid.Play('flag'); GridStop('flag')");
    EXPECT_FALSE(pGrid->IsPlaying());
}

TEST_F(MediaScriptFunctionsTest, ScriptsPlayPauseAndStopVideosOfExactlyThatType)
{
    RecordingVideo* pMoon = Park(new RecordingVideo(), "moon");
    GameVideo* pGame = Park(new GameVideo(), "game_moon");
    // The expected list shows how Pause reads its flag: 2 pauses, while 0 and -1 both unpause.
    m_scripts.Run("bv.obj.vid.Play('moon', 'done = 1'); VidPlay('moon'); bv.obj.vid.Pause('moon', 2);"
                  "VidPause('moon', 0); bv.obj.vid.Pause('moon', -1); VidStop('moon')");
    EXPECT_EQ(pMoon->m_vCalls,
              (std::vector<std::string>{"Play trigger", "Play -", "Pause 1", "Pause 0", "Pause 0", "Stop"}));
    m_scripts.Run("bv.obj.vid.Play('game_moon'); bv.obj.vid.Pause('game_moon', 1); bv.obj.vid.Stop('game_moon')");
    EXPECT_TRUE(pGame->m_vCalls.empty());
}
