/*
 * Tests bG_TextAdapt, a text object that fits its string into a maximum width. It squeezes the
 * x-scale down to a minimum, then lowers the font size, and at the smallest size either cuts the
 * text to whole characters followed by "..." or, with shortening type 1, turns it into running
 * text. Each object is built by the fixture's Add, which writes the fitting keys into a
 * bV_DataTable for the FontScene. Its texture is then compared pixel for pixel with what the scene
 * renders for the expected string and size. ExpectedCut and FitByRendering recompute the fit by
 * plain measuring, so the object's result can be checked against them.
 */
#include "objects/bG_TextAdapt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "game/objects/FontScene.h"
#include "scene/tween/bV_AnimParam.h"
#include "objects/bG_Utf8.h"

namespace
{
const char* const kLatin = "The lighthouse keeper's lantern";
const char* const kCyrillic = "Фонарь смотрителя маяка";  // two bytes a letter
const char* const kMixed = "Цена — 5 € за фонарь";  // the dash and the euro sign take three

// How a text was made to fit.
enum class Fit
{
    AsItIs,
    Squeezed,
    Cut,
    Running,
};

class TextAdaptTest : public ::testing::Test
{
protected:
    // Builds the object from a property table. maxwidth is stored as an int, so a width of 153.7
    // becomes 153, which is why expectations below divide static_cast<int>(fMaxWidth). By default
    // the shortening type is 0 (cut) and the minimum x-scale is 0.8.
    bG_TextAdapt* Add(const std::string& sText, float fMaxWidth, int iType = 0, float fMinScale = 0.8f)
    {
        bV_DataTable properties;
        properties.SetString("text", sText);
        properties.SetInt("maxwidth", static_cast<int>(fMaxWidth));
        properties.SetInt("shorttext_type", iType);
        properties.SetFloat("min_scale_x", fMinScale);
        return m_scene.Add<bG_TextAdapt>(properties);
    }

    // The longest run of whole characters (shorter than the text) that fits with "..." behind it.
    std::string ExpectedCut(const std::string& sText, int iFontSize, float fWidth)
    {
        // Splitting into whole UTF-8 characters keeps the cut from ever splitting a two- or
        // three-byte letter.
        const std::vector<std::string> vChars = SplitUtf8(sText);
        // Starts one character short of the whole text and drops one per pass. uKept == 0 ends the
        // search with "..." alone, even if that is still wider than fWidth. A four-character text
        // tries three, two, one, then none.
        for (size_t uKept = vChars.size() - 1;; --uKept)
        {
            std::string sCut;
            for (size_t i = 0; i < uKept; ++i)
                sCut += vChars[i];
            sCut += "...";
            if (m_scene.Width(sCut, iFontSize) <= fWidth || uKept == 0)
                return sCut;
        }
    }

    // How the fitting comes out when every measure renders a texture: the x-scale,
    // the font size and the string shown.
    struct Fitted
    {
        float fScale;
        int iFontSize;
        std::string sShown;
    };
    // Reference fit that measures the whole string at every try. At size 20, if width/measured is
    // at least 0.8, the text is only squeezed by that ratio: a 200-wide text in 170 gives 0.85 at
    // size 20. Otherwise the size drops one step at a time. At size 16, if it is still too tight,
    // the scale is pinned at 0.8 and the text is either cut or replaced by the first running
    // frame.
    Fitted FitByRendering(const std::string& sText, int iMaxWidth, int iType)
    {
        constexpr float kMinScale = 0.8f;
        const auto fWidth = static_cast<float>(iMaxWidth);
        int iSize = 20;
        float fMeasured = m_scene.Width(sText, iSize);
        while (fMeasured > fWidth)
        {
            if (fWidth / fMeasured >= kMinScale)
                return {fWidth / fMeasured, iSize, sText};
            // Sizes 19, 18, 17 and 16 are tried in turn; once 16 is reached the text is shortened
            // instead of set smaller.
            if (iSize - 1 >= 16)
            {
                fMeasured = m_scene.Width(sText, --iSize);
                continue;
            }
            const std::vector<std::string> vChars = SplitUtf8(sText);
            // A single character is never cut. It stays whole at the minimum scale, even if it
            // overflows.
            if (vChars.size() <= 1)
                return {kMinScale, iSize, sText};
            if (iType != 1)
                return {kMinScale, iSize, ExpectedCut(sText, iSize, fWidth / kMinScale)};
            size_t uBlanks = 0;
            // Blanks are added in front of the first character until that string reaches the
            // unsqueezed width, so the character enters at the right edge.
            while (fWidth / kMinScale > m_scene.Width(std::string(uBlanks, ' ') + vChars[0], iSize))
                ++uBlanks;
            return {kMinScale, iSize, std::string(uBlanks, ' ') + vChars[0]};
        }
        // Reached when the text fits unsqueezed at the current size, either 20 or a smaller size
        // found above.
        return {1.0f, iSize, sText};
    }

    // Provides measuring, reference rendering, string tables, scripts, device call counts and the
    // asset log used by every test.
    FontScene m_scene;
};
} // namespace

// Squeezed first, then smaller, then cut; the cut keeps whole characters.
TEST_F(TextAdaptTest, ATextIsSqueezedThenSetSmallerThenCutToItsWidth)
{
    const float fLatin = m_scene.Width(kLatin, 20);
    const float fCyrillic = m_scene.Width(kCyrillic, 20);
    const float fMixed = m_scene.Width(kMixed, 20);
    // Widths come from the measured size-20 width. fLatin / 1.1 needs a scale of about 0.909,
    // which is above 0.8, so the text is only squeezed. fLatin / 2 needs 0.5, so it ends cut at
    // size 16. With a minimum of 0.99, the size-19 width forces one size down at scale 1. An
    // unknown type 7 cuts like type 0.
    const struct
    {
        const char* pWhat;
        const char* pText;
        float fMaxWidth;
        int iType;
        float fMinScale;
        Fit eFit;
        int iFontSize;
    } aCases[] = {
        {"a text that fits", kLatin, fLatin + 2, 0, 0.8f, Fit::AsItIs, 20},
        {"10 % too wide", kLatin, fLatin / 1.1f, 0, 0.8f, Fit::Squeezed, 20},
        {"one size smaller fits", kLatin, m_scene.Width(kLatin, 19), 0, 0.99f, Fit::AsItIs, 19},
        {"twice too wide", kLatin, fLatin / 2, 0, 0.8f, Fit::Cut, 16},
        {"twice too wide, in Cyrillic", kCyrillic, fCyrillic / 2, 0, 0.8f, Fit::Cut, 16},
        {"three times too wide, with three-byte characters", kMixed, fMixed / 3, 0, 0.8f, Fit::Cut, 16},
        {"a kind of shortening that does not exist cuts", kCyrillic, fCyrillic / 2, 7, 0.8f, Fit::Cut, 16},
    };
    for (const auto& c : aCases)
    {
        bG_TextAdapt* pText = Add(c.pText, c.fMaxWidth, c.iType, c.fMinScale);
        EXPECT_EQ(pText->GetFontSize(), c.iFontSize) << c.pWhat;
        EXPECT_FALSE(pText->IsRunning()) << c.pWhat;
        std::string sShown = c.pText;
        switch (c.eFit)
        {
        case Fit::AsItIs:
            EXPECT_FLOAT_EQ(pText->GetScaleX(), 1.0f) << c.pWhat;
            break;
        case Fit::Squeezed:
            EXPECT_NEAR(pText->GetScaleX(), 1.0f / 1.1f, 0.01f) << c.pWhat;
            // Exact comparison with the truncated integer width divided by the size-20 width.
            EXPECT_FLOAT_EQ(pText->GetScaleX(), static_cast<int>(c.fMaxWidth) / m_scene.Width(c.pText, 20)) << c.pWhat;
            break;
        default:
            EXPECT_FLOAT_EQ(pText->GetScaleX(), c.fMinScale) << c.pWhat;
            // A cut text sits at the minimum scale. Its room is the unsqueezed int(width) /
            // minScale at the final font size.
            sShown = ExpectedCut(c.pText, c.iFontSize, static_cast<int>(c.fMaxWidth) / c.fMinScale);
            EXPECT_GT(sShown.size(), 3u) << c.pWhat << ": something is left before the dots";
            break;
        }
        EXPECT_TRUE(PixelsOf(pText->GetTexture()) == m_scene.PixelsOfText(sShown, c.iFontSize))
            << c.pWhat << ": shows \"" << sShown << "\"";
        // GetText keeps the whole string; only the texture shows the cut.
        EXPECT_EQ(pText->GetText(), c.pText) << c.pWhat << ": the text itself stays whole";
        // Objects returned by Add are deleted by the test.
        delete pText;
    }
}

TEST_F(TextAdaptTest, CuttingStopsAtTheDotsAndAWidthBelowOneShowsTheTextUnfitted)
{
    // In 4 pixels no character fits in front of the dots, so only "..." is drawn, at size 16.
    bG_TextAdapt* pNarrow = Add("WW", 4);
    EXPECT_TRUE(PixelsOf(pNarrow->GetTexture()) == m_scene.PixelsOfText("...", 16)) << "no character is left";

    // A single letter keeps the minimum scale and stays uncut.
    bG_TextAdapt* pSingle = Add("Ж", 2);
    EXPECT_FLOAT_EQ(pSingle->GetScaleX(), 0.8f);
    EXPECT_TRUE(PixelsOf(pSingle->GetTexture()) == m_scene.PixelsOfText("Ж", 16)) << "one character is not cut";

    // A maximum width of 0 leaves the text unfitted: scale 1 and size 20.
    bG_TextAdapt* pUnfitted = Add(kLatin, 0);
    EXPECT_FLOAT_EQ(pUnfitted->GetScaleX(), 1.0f);
    EXPECT_EQ(pUnfitted->GetFontSize(), 20);
    EXPECT_TRUE(PixelsOf(pUnfitted->GetTexture()) == m_scene.PixelsOfText(kLatin, 20, 0));
}

// Running text enters from the right behind blanks that fill the width, moves on by
// one whole character a step, and starts over once it has left.
TEST_F(TextAdaptTest, RunningTextMovesByWholeCharactersAndStartsOver)
{
    const float fMaxWidth = m_scene.Width(kCyrillic, 20) / 2;
    bG_TextAdapt* pText = Add(kCyrillic, fMaxWidth, 1);
    ASSERT_TRUE(pText->IsRunning());
    EXPECT_EQ(pText->GetFontSize(), 16);
    EXPECT_FLOAT_EQ(pText->GetScaleX(), 0.8f);

    // Unsqueezed room at size 16: the truncated width divided by 0.8.
    const float fWidth = static_cast<int>(fMaxWidth) / 0.8f;
    const std::vector<std::string> vChars = SplitUtf8(kCyrillic);
    size_t uBlanks = 0;
    while (m_scene.Width(std::string(uBlanks, ' ') + vChars[0], 16) < fWidth)
        ++uBlanks;
    EXPECT_TRUE(PixelsOf(pText->GetTexture()) == m_scene.PixelsOfText(std::string(uBlanks, ' ') + vChars[0], 16));

    // The running strip is the blanks, then the characters, then the same number of blanks again,
    // so the last character can leave on the left before the strip starts over.
    std::vector<std::string> vRun(uBlanks, " ");
    vRun.insert(vRun.end(), vChars.begin(), vChars.end());
    vRun.insert(vRun.end(), uBlanks, " ");
    // What step n shows: the longest run from its character on that fits.
    const auto expectedStep = [&](size_t uStep) {
        std::string sShown;
        for (size_t i = uStep - 1; i < vRun.size(); ++i)
        {
            if (i > uStep - 1 && m_scene.Width(sShown + vRun[i], 16) > fWidth)
                break;
            sShown += vRun[i];
        }
        return sShown;
    };
    // Two halves of 0.1 make one 0.2 step, the delay_letter value a NaN is held at below.
    const bV_FrameInfo halfStep(0.1f, 0.1f, 0.0f);
    std::vector<Pixels> vSteps;
    // One round is the leading blanks plus every character. The loop runs one step more to see the
    // wrap.
    const size_t uStepsRound = uBlanks + vChars.size();
    for (size_t uStep = 1; uStep <= uStepsRound + 1; ++uStep)
    {
        const Pixels before = PixelsOf(pText->GetTexture());
        pText->Process(halfStep);
        EXPECT_TRUE(PixelsOf(pText->GetTexture()) == before) << "half a step shows the same";
        pText->Process(halfStep);
        vSteps.push_back(PixelsOf(pText->GetTexture()));
        // Checks two steps: the one just after the first character reaches the left edge, and the
        // last step of the round.
        if (uStep == uBlanks + 2 || uStep == uStepsRound)
        {
            EXPECT_TRUE(vSteps.back() == m_scene.PixelsOfText(expectedStep(uStep), 16))
                << "step " << uStep << ": \"" << expectedStep(uStep) << "\"";
        }
    }
    // Step uStepsRound + 1 equals step 1, so one round lasts exactly uStepsRound steps.
    EXPECT_TRUE(vSteps.back() == vSteps.front()) << "after the last character has left, it starts over";
}

TEST_F(TextAdaptTest, AStringTableIdIsReplacedByItsTextInTheLanguageLoaded)
{
    // Once the string table is loaded, the text "title" is taken as an id and replaced by the
    // table's text.
    m_scene.LoadStrings("assets/strings/en", "<row><id>title</id><text>The Keeper's Satchel</text></row>");
    bG_TextAdapt* pTitle = Add("title", 1000);
    EXPECT_EQ(pTitle->GetText(), "The Keeper's Satchel");
    EXPECT_TRUE(PixelsOf(pTitle->GetTexture()) == m_scene.PixelsOfText("The Keeper's Satchel", 20));

    // Another language: set the id again, and it is fitted anew.
    m_scene.LoadStrings("assets/strings/ru", "<row><id>title</id><text>Сумка смотрителя маяка</text></row>");
    const float fWidth = m_scene.Width("Сумка смотрителя маяка", 20) * 0.9f;
    bV_DataTable properties;
    properties.SetString("text", "title");
    properties.SetInt("maxwidth", static_cast<int>(fWidth));
    // Setting the same id after another language is loaded looks it up again and refits. A width
    // of 0.9 times the full width gives a scale of about 0.9.
    pTitle->SetProperties(properties);
    EXPECT_EQ(pTitle->GetText(), "Сумка смотрителя маяка");
    EXPECT_NEAR(pTitle->GetScaleX(), 0.9f, 0.01f);

    // A device reset renders the text it holds again, fitted the same way.
    const Pixels before = PixelsOf(pTitle->GetTexture());
    // The texture is rebuilt from the stored text and fitting, so pixels and scale match what was
    // there before.
    pTitle->RefreshGraphics(false);
    EXPECT_TRUE(PixelsOf(pTitle->GetTexture()) == before);
    EXPECT_NEAR(pTitle->GetScaleX(), 0.9f, 0.01f);
}

TEST_F(TextAdaptTest, FittingKeysAreReadBeforeTheTextAndWrittenAfterIt)
{
    bV_DataTable properties;
    properties.SetString("text", kLatin);
    properties.SetInt("maxwidth", 40);
    properties.SetInt("min_fontsize", 10);
    properties.SetInt("max_fontsize", 12);
    properties.SetFloat("min_scale_x", 0.5f);
    properties.SetFloat("delay_letter", 0.5f);
    properties.SetInt("shorttext_type", 1);
    // All keys arrive in one table. Size 10 shows min_fontsize and max_fontsize took effect before
    // the text was fitted, rather than the 16 reached with defaults.
    bG_TextAdapt* pText = m_scene.Add<bG_TextAdapt>(properties);
    EXPECT_EQ(pText->GetFontSize(), 10) << "fitted with the keys given along with the text";
    EXPECT_TRUE(pText->IsRunning());

    bV_DataTable written;
    // Every fitting key written back keeps its given value.
    pText->GetProperties(written, false);
    int iValue = 0;
    float fValue = 0.0f;
    EXPECT_TRUE(written.GetInt("min_fontsize", iValue) && iValue == 10);
    EXPECT_TRUE(written.GetInt("max_fontsize", iValue) && iValue == 12);
    EXPECT_TRUE(written.GetInt("shorttext_type", iValue) && iValue == 1);
    EXPECT_TRUE(written.GetFloat("min_scale_x", fValue) && fValue == 0.5f);
    EXPECT_TRUE(written.GetFloat("delay_letter", fValue) && fValue == 0.5f);
    EXPECT_TRUE(written.Get("text"));

    // A fitting key alone fits the text again.
    bV_DataTable wider;
    // A table with fitting keys but no text still refits. At width 2000 the text fits at scale 1
    // and stops running.
    wider.SetInt("max_fontsize", 10);
    wider.SetInt("maxwidth", 2000);
    pText->SetProperties(wider);
    EXPECT_FALSE(pText->IsRunning());
    EXPECT_FLOAT_EQ(pText->GetScaleX(), 1.0f);

    // The plain setters take effect at the next rebuild only.
    pText->SetMaxFontSize(14);
    EXPECT_EQ(pText->GetFontSize(), 10);
    pText->Rebuild();
    EXPECT_EQ(pText->GetFontSize(), 14);
}

// A text that fits has its property animations run like any other object's.
TEST_F(TextAdaptTest, PropertyAnimationsOfAFittedTextAdvance)
{
    bG_TextAdapt* pText = Add(kLatin, 2000);
    // Two keys: alpha 0 at time 0 and alpha 1 at time 1, so half a second in, alpha is about 0.5.
    const float aKeys[] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f};  // time, marker, alpha
    pText->Animate(kAnimParamAlpha, false, false, m_scene.Scripts().Recorder("faded"), aKeys, 6);
    pText->Process(bV_FrameInfo(0.5f, 0.5f, 0.0f));
    EXPECT_NEAR(pText->GetRenderState().alpha, 0.5f, 0.01f);
    // A further 0.6 passes time 1. The recorder "faded" then lists exactly one entry.
    pText->Process(bV_FrameInfo(0.6f, 0.6f, 0.0f));
    EXPECT_EQ(m_scene.Scripts().Flush(), std::vector<std::string>{"faded:"});
}

// Measuring by the font's layout fits every text as rendering each try did: the same
// x-scale, font size and string shown, over texts and widths that take each way.
TEST_F(TextAdaptTest, FittingByMeasuresComesOutAsRenderingEveryTryDid)
{
    // "W" takes the single-character path; "iiii WWWW" mixes narrow and wide glyphs.
    for (const char* pText : {kLatin, kCyrillic, kMixed, "W", "iiii WWWW"})
    {
        const float fFull = m_scene.Width(pText, 20);
        // A share of 1.2 fits, 0.95 and 0.85 squeeze, and lower shares set smaller, then cut or
        // run depending on iType.
        for (float fShare : {1.2f, 0.95f, 0.85f, 0.7f, 0.5f, 0.3f, 0.1f})
            for (int iType : {0, 1})
            {
                // Truncated the way Add stores maxwidth, so the reference fit and the object see
                // the same width.
                const int iMaxWidth = static_cast<int>(fFull * fShare);
                const std::string sWhat =
                    std::string(pText) + " in " + std::to_string(iMaxWidth) + ", type " + std::to_string(iType);
                const Fitted expected = FitByRendering(pText, iMaxWidth, iType);
                bG_TextAdapt* pFitted = Add(pText, static_cast<float>(iMaxWidth), iType);
                EXPECT_FLOAT_EQ(pFitted->GetScaleX(), expected.fScale) << sWhat;
                EXPECT_EQ(pFitted->GetFontSize(), expected.iFontSize) << sWhat;
                EXPECT_TRUE(PixelsOf(pFitted->GetTexture()) == m_scene.PixelsOfText(expected.sShown, expected.iFontSize))
                    << sWhat << ": shows \"" << expected.sShown << "\"";
                delete pFitted;
            }
    }
}

// However many tries a fit or a step of running text takes, one texture is made: the
// one shown.
TEST_F(TextAdaptTest, AFitOrAStepOfRunningTextRendersOneTexture)
{
    const float fLatin = m_scene.Width(kLatin, 20);
    const struct
    {
        const char* pWhat;
        float fMaxWidth;
        int iType;
    } aCases[] = {
        {"as it is", fLatin + 2, 0},
        {"squeezed", fLatin / 1.1f, 0},
        {"set smaller, then cut", fLatin / 2, 0},
        {"set smaller, then running", fLatin / 2, 1},
    };
    for (const auto& c : aCases)
    {
        // Counts device texture creations around building the object.
        const size_t uBefore = m_scene.Device().CountCalls("CreateTexture");
        bG_TextAdapt* pText = Add(kLatin, c.fMaxWidth, c.iType);
        // Exactly one texture per fit, however many sizes were measured.
        EXPECT_EQ(m_scene.Device().CountCalls("CreateTexture") - uBefore, 1u) << c.pWhat;
        if (pText->IsRunning())
        {
            const size_t uBeforeStep = m_scene.Device().CountCalls("CreateTexture");
            // 0.2 is one running step, which must also make exactly one texture.
            pText->Process(bV_FrameInfo(0.2f, 0.2f, 0.0f));
            EXPECT_EQ(m_scene.Device().CountCalls("CreateTexture") - uBeforeStep, 1u) << c.pWhat << ": a step";
        }
        delete pText;
    }
}

// A script's 0/0 or a module file's infinite or huge number for a fitting key is held
// where the text can be fitted and drawn (NaN at the key's default), logged by its
// key; a minimum x-scale at or below 0 lets the text be squeezed as far as it takes,
// and an infinite delay holds running text still: both are kept.
TEST_F(TextAdaptTest, FittingNumbersThatCanNotBeDrawnAreHeldAndLoggedByKey)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    enum class Given
    {
        Script,
        Module,
        Setter,
    };
    const float fWidth = m_scene.Width(kLatin, 20) / 2;
    // The scale needed to fit at size 20 with no floor. A minimum at or below 0 leaves the text at
    // 20, squeezed this far.
    const float fSqueezed = static_cast<int>(fWidth) / m_scene.Width(kLatin, 20);
    // NaN is held at the key's default: 0.8 for min_scale_x, 0.2 for delay_letter. Infinity and
    // 1e38 for min_scale_x are held at 16384. -inf and 0 are kept and give fSqueezed. An infinite
    // delay is kept and logs nothing.
    const struct
    {
        const char* pKey;
        Given eGiven;
        const char* pScript;
        float fValue;
        float fHeld;
        float fScaleX;
        const char* pLog;  // or none
    } aCases[] = {
        {"min_scale_x", Given::Script, "0/0", 0, 0.8f, 0.8f, "\"min_scale_x\" nan can not be drawn; held at 0.8"},
        {"min_scale_x", Given::Module, nullptr, kNaN, 0.8f, 0.8f, "\"min_scale_x\" nan can not be drawn; held at 0.8"},
        {"min_scale_x", Given::Setter, nullptr, kNaN, 0.8f, 0.8f, "\"min_scale_x\" nan can not be drawn; held at 0.8"},
        {"min_scale_x", Given::Module, nullptr, kInf, 16384, 16384, "\"min_scale_x\" inf can not be drawn; held at 16384"},
        {"min_scale_x", Given::Module, nullptr, 1e38f, 16384, 16384,
         "\"min_scale_x\" 1e+38 can not be drawn; held at 16384"},
        {"min_scale_x", Given::Module, nullptr, -kInf, -kInf, fSqueezed, nullptr},
        {"min_scale_x", Given::Script, "0", 0, 0, fSqueezed, nullptr},
        {"delay_letter", Given::Script, "0/0", 0, 0.2f, 0.8f, "\"delay_letter\" nan can not be drawn; held at 0.2"},
        {"delay_letter", Given::Module, nullptr, kInf, kInf, 0.8f, nullptr},
    };
    for (const auto& c : aCases)
    {
        char sValue[32];
        std::snprintf(sValue, sizeof sValue, "%g", static_cast<double>(c.fValue));
        const std::string sWhat = std::string(c.pKey) + " " + (c.pScript ? c.pScript : sValue);
        bV_DataTable properties;
        properties.SetString("name", "title");
        properties.SetString("text", kLatin);
        properties.SetInt("maxwidth", static_cast<int>(fWidth));
        properties.SetInt("shorttext_type", 1);
        bG_TextAdapt* pText = m_scene.Add<bG_TextAdapt>(properties);
        // Clearing the log here means only messages caused by the change below are counted.
        m_scene.Assets().ClearLog();
        if (c.eGiven == Given::Script)
        {
            // The script evaluates the value itself, so "0/0" reaches the object as NaN through
            // the script path.
            m_scene.Scripts().Run(std::string("bv.obj.Set('title', {") + c.pKey + " = " + c.pScript + "})");
        }
        else if (c.eGiven == Given::Module)
        {
            bV_DataTable wild;
            wild.SetFloat(c.pKey, c.fValue);
            pText->SetProperties(wild);
        }
        else
        {
            // The setter only stores the value; Rebuild applies it, as with SetMaxFontSize above.
            pText->SetMinScaleX(c.fValue);
            pText->Rebuild();
        }
        bV_DataTable written;
        pText->GetProperties(written, false);
        float fHeld = 0.0f;
        EXPECT_TRUE(written.GetFloat(c.pKey, fHeld)) << sWhat;
        // Exact comparison, since every expected held value is an ordinary number or infinity.
        EXPECT_EQ(fHeld, c.fHeld) << sWhat;
        EXPECT_FLOAT_EQ(pText->GetScaleX(), c.fScaleX) << sWhat;
        if (c.pLog)
            EXPECT_TRUE(m_scene.Assets().LogContains(std::string("Error: text title: ") + c.pLog)) << sWhat;
        else
            EXPECT_EQ(m_scene.Assets().LogCount("can not be drawn"), 0) << sWhat;
        // Three steps of 0.25 run the running text with the held or kept delay, and a texture must
        // still exist afterwards.
        for (int i = 0; i < 3; ++i)
            pText->Process(bV_FrameInfo(0.25f, 0.25f, 0.0f));
        EXPECT_NE(pText->GetTexture(), nullptr) << sWhat;
        delete pText;
    }
}
