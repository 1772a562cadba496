#include "interface/bG_CheatHighlight.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messages/bG_GameMessages.h"
#include "support/DrawRecorder.h"
#include "support/GameServices.h"

namespace
{
const char* const kConfig = R"json({"save_settings": {"folder": "Harbour"}})json";

// Keeps the lines it is asked to draw.
class LineRecorder : public DrawRecorder
{
public:
    struct Line
    {
        float x1, y1, x2, y2;
        float r, g, b;
    };
    void DrawLine(float fX1, float fY1, float, float fX2, float fY2, float, const float* pColour,
                  const bV_RenderState&) override
    {
        m_vLines.push_back({fX1, fY1, fX2, fY2, pColour[0], pColour[1], pColour[2]});
    }
    std::vector<Line> m_vLines;
};

void PressKey(int iKey)
{
    bV_DataTable key;
    key.SetInt("key", iKey);
    bV_Mediator::GetMediator()->Send(Event_Level_CheatKeyPressed, &key);
}

bV_Object* WithRect(bV_Object* pObject, float fX, float fY)
{
    bV_DataTable rect;
    rect.SetBool("inputrect_init", true);
    rect.SetFloat("inputrect_w", 10.0f);
    rect.SetFloat("inputrect_h", 20.0f);
    pObject->SetProperties(rect);
    pObject->SetPosXY(fX, fY);
    return pObject;
}

// Outlines what takes input in the level, by whether it has a press handler; an
// object that takes no input is skipped with everything under it.
TEST(CheatHighlightTest, TabTogglesOutlinesOfWhatTakesInputRedWithAPressHandler)
{
    GameServices services(kConfig);
    bV_Object level("level");
    auto* pOverlay = new bG_CheatHighlight(bG_CheatHighlight::kName);
    level.AddChild(pOverlay);
    pOverlay->SetLevel(&level);
    EXPECT_FALSE(pOverlay->IsInput());
    level.SetPosXY(100.0f, 50.0f);

    bV_Object* pButton = WithRect(new bV_Object("button"), 10.0f, 10.0f);
    bV_DataTable handler;
    handler.SetString("event_mdown", "x = 1");
    pButton->SetProperties(handler);
    level.AddChild(pButton);
    level.AddChild(WithRect(new bV_Object("plain"), 30.0f, 10.0f));
    bV_Object* pOff = WithRect(new bV_Object("off"), 50.0f, 10.0f);
    pOff->SetInput(false);
    pOff->AddChild(WithRect(new bV_Object("under_off"), 0.0f, 0.0f));
    level.AddChild(pOff);

    LineRecorder render;
    level.Draw(&render, bV_RenderState());
    EXPECT_TRUE(render.m_vLines.empty()) << "off until Tab";
    PressKey(65);
    level.Draw(&render, bV_RenderState());
    EXPECT_TRUE(render.m_vLines.empty());

    PressKey(bG_CheatHighlight::kToggleKey);
    level.Draw(&render, bV_RenderState());
    ASSERT_EQ(render.m_vLines.size(), 8u);
    // The button's rectangle in the world, edge by edge from its top left corner.
    const LineRecorder::Line& first = render.m_vLines[0];
    EXPECT_FLOAT_EQ(first.x1, 110.0f);
    EXPECT_FLOAT_EQ(first.y1, 60.0f);
    EXPECT_FLOAT_EQ(first.x2, 120.0f);
    EXPECT_FLOAT_EQ(first.y2, 60.0f);
    EXPECT_FLOAT_EQ(render.m_vLines[2].x2, 110.0f);
    EXPECT_FLOAT_EQ(render.m_vLines[2].y2, 80.0f);
    for (int i = 0; i < 8; ++i)
    {
        const bool bButton = i < 4;
        EXPECT_EQ(render.m_vLines[i].r, bButton ? 1.0f : 0.0f) << i;
        EXPECT_EQ(render.m_vLines[i].g, bButton ? 0.0f : 1.0f) << i;
    }

    PressKey(bG_CheatHighlight::kToggleKey);
    render.m_vLines.clear();
    level.Draw(&render, bV_RenderState());
    EXPECT_TRUE(render.m_vLines.empty());
}

// The level lies under the application's root, which is moved and scaled to fit the
// screen (any screen but 1024x768, and widescreen): the outlines follow it there.
TEST(CheatHighlightTest, OutlinesFollowTheLevelsMovedAndScaledParent)
{
    GameServices services(kConfig);
    bV_Object screen("screen");
    screen.SetPosXY(20.0f, 30.0f);
    screen.SetScale(2.0f, 1.5f);
    auto* pLevel = new bV_Object("level");
    screen.AddChild(pLevel);
    pLevel->SetPosXY(100.0f, 50.0f);
    auto* pOverlay = new bG_CheatHighlight(bG_CheatHighlight::kName);
    pLevel->AddChild(pOverlay);
    pOverlay->SetLevel(pLevel);
    pLevel->AddChild(WithRect(new bV_Object("button"), 10.0f, 10.0f));

    PressKey(bG_CheatHighlight::kToggleKey);
    LineRecorder render;
    screen.Draw(&render, bV_RenderState());
    ASSERT_EQ(render.m_vLines.size(), 4u);
    // The rectangle (110, 60)-(120, 80) in the screen's units: twice as wide, one and a
    // half times as high, from (20, 30).
    EXPECT_FLOAT_EQ(render.m_vLines[0].x1, 240.0f);
    EXPECT_FLOAT_EQ(render.m_vLines[0].y1, 120.0f);
    EXPECT_FLOAT_EQ(render.m_vLines[2].x1, 260.0f);
    EXPECT_FLOAT_EQ(render.m_vLines[2].y1, 150.0f);
}

// The outline walks a level however deeply its objects nest, each placed by all the
// objects above it; a chain of 8,000 once overflowed the stack.
TEST(CheatHighlightTest, OutlinesObjectsNestedEightThousandDeep)
{
    constexpr int kDepth = 8000;
    GameServices services(kConfig);
    bV_Object level("level");
    auto* pOverlay = new bG_CheatHighlight(bG_CheatHighlight::kName);
    level.AddChild(pOverlay);
    pOverlay->SetLevel(&level);
    level.SetPosXY(100.0f, 50.0f);
    bV_Object* pParent = &level;
    for (int i = 0; i < kDepth; ++i)
    {
        bV_Object* pLink = WithRect(new bV_Object("link_" + std::to_string(i)), 1.0f, 2.0f);
        pParent->AddChild(pLink);
        pParent = pLink;
    }

    PressKey(bG_CheatHighlight::kToggleKey);
    LineRecorder render;
    level.Draw(&render, bV_RenderState());
    ASSERT_EQ(render.m_vLines.size(), 4u * kDepth);
    const LineRecorder::Line& deepest = render.m_vLines[4u * (kDepth - 1)];
    EXPECT_FLOAT_EQ(deepest.x1, 100.0f + kDepth);
    EXPECT_FLOAT_EQ(deepest.y1, 50.0f + 2.0f * kDepth);
}
} // namespace
