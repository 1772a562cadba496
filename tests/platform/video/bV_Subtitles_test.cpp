/*
 * Drives bV_Subtitles against a live mediator: the fixture installs a mediator, subscribes a
 * recorder to Command_ShowSubtitles and loads subtitle text written into the asset sandbox. The
 * recorder turns each message into a string, so each test compares the exact sequence of show and
 * hide messages produced by Update, Reset and destruction. Subtitles live inside each test body,
 * so they are gone before TearDown unsets the mediator.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/messages/bV_EngineMessages.h"
#include "core/messages/bV_Mediator.h"
#include "platform/video/bV_Subtitles.h"
#include "support/AssetSandbox.h"

namespace
{
// Records every Command_ShowSubtitles as "1:<text_id>" or "0".
class SubtitleRecorder : public bV_Listener
{
public:
    void OnMessage(const bV_MessageId*, bV_DataTable* pPayload) override
    {
        int32_t iShow = -1;
        std::string sText;
        // Every message must carry show, and text_id must come with show == 1 and only then.
        ASSERT_TRUE(pPayload && pPayload->GetInt("show", iShow));
        const bool bHasText = pPayload->GetString("text_id", sText);
        EXPECT_EQ(bHasText, iShow == 1);
        m_vSeen.push_back(iShow == 1 ? "1:" + sText : std::to_string(iShow));
    }

    // Returns what was seen since the last call and empties the list, so each step sees only its
    // own messages.
    std::vector<std::string> Take() { return std::exchange(m_vSeen, {}); }

private:
    std::vector<std::string> m_vSeen;
};

// Three one-second entries, with a one-second gap between each.
constexpr const char* kThree = "1\n00:00:01,000 --> 00:00:02,000\nintro_a\n\n"
                               "2\n00:00:03,000 --> 00:00:04,000\nintro_b\n\n"
                               "3\n00:00:05,000 --> 00:00:06,000\nintro_c\n\n";

class SubtitlesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bV_Mediator::SetMediator(&m_mediator);
        m_mediator.Subscribe(Command_ShowSubtitles, &m_recorder);
    }
    void TearDown() override { bV_Mediator::SetMediator(nullptr); }

    // Subtitles loaded from "assets/video/clip.srt" holding sText.
    std::unique_ptr<bV_Subtitles> Load(const std::string& sText)
    {
        m_assets.WriteAsset("assets/video/clip.srt", sText);
        auto pSubtitles = std::make_unique<bV_Subtitles>();
        // The path is given without an extension; the loader adds .srt, as the missing-file log
        // shows.
        pSubtitles->Load("assets/video/clip");
        return pSubtitles;
    }

    AssetSandbox m_assets;
    bV_Mediator m_mediator;
    SubtitleRecorder m_recorder;
};
}  // namespace

TEST_F(SubtitlesTest, ReadsEntriesByFixedColumnsAndSkipsWhatCannotBePlaced)
{
    struct Expected
    {
        float fStart, fEnd;
        std::string sText;
    };
    struct Case
    {
        const char* sName;
        std::string sFile;
        std::vector<Expected> vExpected;
    };
    const std::string sLong(5000, 'x');
    // Times are hours:minutes:seconds,milliseconds, so 00:01:02,500 is 62.5, and entry numbers
    // need not be in order. An entry that lacks its blank closing line or its arrow is dropped,
    // while fields too short for their columns read as 0 past their end, so "2" alone is 2 hours,
    // 7200.
    const Case aCases[] = {
        {"hours, minutes, seconds and milliseconds",
         "7\n00:01:02,500 --> 00:01:04,000\nhello\n\n1\n01:00:00,007 --> 01:00:00,070\nbye\n\n",
         {{62.5f, 64.0f, "hello"}, {3600.007f, 3600.07f, "bye"}}},
        {"carriage return and line feed line ends", "1\r\n00:00:01,000 --> 00:00:02,250\r\nhi\r\n\r\n", {{1.0f, 2.25f, "hi"}}},
        {"the last entry lacks its separator line", "1\n00:00:01,000 --> 00:00:02,000\na\n\n2\n00:00:03,000 --> 00:00:04,000\nb\n",
         {{1.0f, 2.0f, "a"}}},
        {"a time line without arrow", "1\n00:00:01,000 - 00:00:02,000\na\n\n2\n00:00:03,000 --> 00:00:04,000\nb\n\n",
         {{3.0f, 4.0f, "b"}}},
        {"short time fields", "1\n2 --> 00:00\nshort\n\n", {{7200.0f, 0.0f, "short"}}},
        {"a text line longer than any line buffer", "1\n00:00:01,000 --> 00:00:02,000\n" + sLong + "\n\n",
         {{1.0f, 2.0f, sLong}}},
        {"an empty file", "", {}},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.sName);
        const auto pSubtitles = Load(c.sFile);
        const std::vector<bV_Subtitle>& vList = pSubtitles->GetList();
        ASSERT_EQ(vList.size(), c.vExpected.size());
        for (size_t i = 0; i < vList.size(); ++i)
        {
            EXPECT_FLOAT_EQ(vList[i].fStart, c.vExpected[i].fStart) << i;
            EXPECT_FLOAT_EQ(vList[i].fEnd, c.vExpected[i].fEnd) << i;
            EXPECT_EQ(vList[i].sTextId, c.vExpected[i].sText) << i;
        }
    }
}

TEST_F(SubtitlesTest, AnnouncesEachSubtitleAsVideoTimePasses)
{
    const auto pSubtitles = Load(kThree);
    // Start times are inclusive: intro_a is shown at 1.0 and withdrawn at 2.0, with nothing sent
    // in between.
    const std::pair<float, std::vector<std::string>> aSteps[] = {
        {0.5f, {}},
        {1.0f, {"1:intro_a"}},
        {1.5f, {}},
        {2.0f, {"0"}},
        {2.5f, {}},
        {3.5f, {"1:intro_b"}},
        // A jump past the end: the shown one ends, then the last is announced and
        // withdrawn in one update.
        {10.0f, {"0"}},
        {10.1f, {"1:intro_c", "0"}},
        {11.0f, {}},
    };
    for (const auto& [fTime, vExpected] : aSteps)
    {
        pSubtitles->Update(fTime);
        EXPECT_EQ(m_recorder.Take(), vExpected) << "at " << fTime;
    }

    // A first update far past all entries skips intro_a and intro_b, and only announces and
    // withdraws intro_c.
    const auto pJumped = Load(kThree);
    pJumped->Update(100.0f);
    EXPECT_EQ(m_recorder.Take(), (std::vector<std::string>{"1:intro_c", "0"}));
}

TEST_F(SubtitlesTest, ResetAndDestructionWithdrawAShownSubtitle)
{
    auto pSubtitles = Load(kThree);
    pSubtitles->Update(3.0f);
    EXPECT_EQ(m_recorder.Take(), (std::vector<std::string>{"1:intro_b"}));
    // Reset withdraws the shown subtitle; a second Reset has nothing to withdraw and sends
    // nothing.
    pSubtitles->Reset();
    EXPECT_EQ(m_recorder.Take(), (std::vector<std::string>{"0"}));
    pSubtitles->Reset();
    EXPECT_TRUE(m_recorder.Take().empty());
    pSubtitles->Update(1.0f);  // from the first again
    EXPECT_EQ(m_recorder.Take(), (std::vector<std::string>{"1:intro_a"}));
    // Destroying the object while intro_a is shown sends a final hide.
    pSubtitles.reset();
    EXPECT_EQ(m_recorder.Take(), (std::vector<std::string>{"0"}));
}

TEST_F(SubtitlesTest, AMissingFileIsLoggedAndKeepsTheList)
{
    const auto pSubtitles = Load(kThree);
    // A failed load logs the path with .srt and keeps the three entries already loaded.
    pSubtitles->Load("assets/video/none");
    EXPECT_TRUE(m_assets.LogContains("Error: file not found assets/video/none.srt."));
    EXPECT_EQ(pSubtitles->GetList().size(), 3u);

    // An object that never loaded sends nothing on Update or Reset.
    bV_Subtitles empty;
    empty.Update(1.0f);
    empty.Reset();
    EXPECT_TRUE(m_recorder.Take().empty());
}
