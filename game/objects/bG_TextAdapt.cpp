/*
 * Fits a one-line text into its maximum width. Rebuild resets the scale, font size and running
 * state, then FitText measures the unwrapped text through Measure and tries a squeeze along x at
 * each font size from the largest down; when no size fits, it hands the characters to Cut or
 * StartRunning. StartRunning fills m_vRunText, m_iRunIndex and m_iRunPad, which Process advances
 * through StepRunningText each time the letter delay has passed, and StopRunning clears them.
 * LimitFitting holds the minimum scale and the delay whenever they are set.
 */
#include "objects/bG_TextAdapt.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "core/strings/bV_StringTable.h"
#include "objects/bG_Utf8.h"
#include "platform/font/bV_Font.h"
#include "platform/texture/bV_GeneratedTexture.h"

namespace
{
// The "shorttext_type" value that selects running text; any other value cuts.
constexpr int kRunningText = 1;
const char* const kEllipsis = "...";
// Stretched further, a text of a single pixel is wider than any texture, and so than
// any screen.
constexpr float kMaxScaleX = static_cast<float>(bV_Font::kMaxTextureSide);

// NaN becomes the key's default, a value above fHighest that.
void Hold(const char* sKey, float& rValue, float fDefault, float fHighest, std::vector<bV_TextStyle::Change>& rChanges)
{
    if (std::isnan(rValue))
    {
        // Whatever its sign bit (0/0 sets it on x86): told as "nan".
        rChanges.push_back({sKey, std::numeric_limits<double>::quiet_NaN(), fDefault});
        rValue = fDefault;
    }
    else if (rValue > fHighest)
    {
        rChanges.push_back({sKey, rValue, fHighest});
        rValue = fHighest;
    }
}

// Concatenates the pieces in [first, last); an empty range gives an empty string.
std::string Join(std::vector<std::string>::const_iterator first, std::vector<std::string>::const_iterator last)
{
    std::string sOut;
    for (auto it = first; it != last; ++it)
        sOut += *it;
    return sOut;
}
} // namespace

bG_TextAdapt::bG_TextAdapt()
{
    Reset();
}

void bG_TextAdapt::SetProperties(const bV_DataTable& table)
{
    bV_Object::SetProperties(table);
    // Each read reports whether its key was taken; |= keeps every later read running, where ||
    // would skip the rest after the first hit.
    bool bApplied = table.GetInt("shorttext_type", m_iShortTextType);
    bApplied |= table.GetInt("min_fontsize", m_iMinFontSize);
    bApplied |= table.GetInt("max_fontsize", m_iMaxFontSize);
    bApplied |= table.GetFloat("min_scale_x", m_fMinScaleX);
    bApplied |= table.GetFloat("delay_letter", m_fDelayLetter);
    bApplied |= ReadProperties(table);
    LimitFitting();
    if (bApplied)
        Rebuild();
}

void bG_TextAdapt::SetMinScaleX(const float& fScale)
{
    m_fMinScaleX = fScale;
    LimitFitting();
}

// Below 1 / 16384 a minimum x-scale is never reached (every text a texture holds
// squeezes into a width of 1), so any such value, -infinity too, squeezes as far as
// it takes and is kept. An infinite delay holds running text still.
void bG_TextAdapt::LimitFitting()
{
    std::vector<bV_TextStyle::Change> vChanges;
    Hold("min_scale_x", m_fMinScaleX, kDefaultMinScaleX, kMaxScaleX, vChanges);
    Hold("delay_letter", m_fDelayLetter, kDefaultDelayLetter, std::numeric_limits<float>::infinity(), vChanges);
    LogHeld(vChanges);
}

void bG_TextAdapt::GetProperties(bV_DataTable& table, bool bFull)
{
    bV_Text::GetProperties(table, bFull);
    table.SetInt("shorttext_type", m_iShortTextType);
    table.SetInt("min_fontsize", m_iMinFontSize);
    table.SetInt("max_fontsize", m_iMaxFontSize);
    table.SetFloat("min_scale_x", m_fMinScaleX);
    table.SetFloat("delay_letter", m_fDelayLetter);
}

void bG_TextAdapt::Reset()
{
    bV_Text::Reset();
    m_iShortTextType = 0;
    m_iMinFontSize = 16;
    m_iMaxFontSize = 20;
    m_fMinScaleX = kDefaultMinScaleX;
    m_fDelayLetter = kDefaultDelayLetter;
    StopRunning();
}

void bG_TextAdapt::StopRunning()
{
    m_fRunTimer = 0.0f;
    m_iRunIndex = 0;
    m_iRunPad = 0;
    m_bRunning = false;
    m_vRunText.clear();
}

void bG_TextAdapt::Rebuild()
{
    if (!m_pFont)
        return;
    // Each fitting starts fresh at scale 1, the largest size and no running text; without this, a
    // second rebuild would start from the previous squeeze.
    SetScaleX(1.0f);
    m_style.fontsize = m_iMaxFontSize;
    StopRunning();
    const bV_StringTable* pStrings = GetStringTable();
    if (pStrings && !m_bRawText)
        m_sText = pStrings->Get(m_sText, m_aParams[0], m_aParams[1], m_aParams[2], m_aParams[3], m_aParams[4]);
    if (m_iMaxWidth < 1)
        m_pTextTexture = m_pFont->RenderText(m_sText, m_iMaxWidth, m_style);
    else
        FitText();
    if (m_pTextTexture)
        FitInputRect();
}

float bG_TextAdapt::Measure(const std::string& s)
{
    int iWidth = 0;
    int iHeight = 0;
    return m_pFont->MeasureText(s, -1, m_style, iWidth, iHeight) ? static_cast<float>(iWidth) : 0.0f;
}

void bG_TextAdapt::Show(const std::string& s)
{
    m_pTextTexture = m_pFont->RenderText(s, -1, m_style);
}

void bG_TextAdapt::FitText()
{
    // Example: a width of 200 and a text measured 240 at size 20 give 200 / 240 ≈ 0.83, which is
    // at least 0.8, so it is squeezed to 0.83. Measured 300, 0.67 is too little, and size 19 is
    // measured next, and so on down to "min_fontsize".
    const auto fWidth = static_cast<float>(m_iMaxWidth);
    float fMeasured = Measure(m_sText);
    while (fMeasured > fWidth)
    {
        const float fSqueeze = fWidth / fMeasured;
        if (fSqueeze >= m_fMinScaleX)
        {
            SetScaleX(fSqueeze);
            break;
        }
        if (m_style.fontsize - 1 >= m_iMinFontSize)
        {
            --m_style.fontsize;
            fMeasured = Measure(m_sText);
            continue;
        }
        // The text is shown at the minimum scale, so the unscaled width it may take is the width
        // over that scale, e.g. 200 / 0.8 = 250. A single character can be neither cut nor run and
        // is shown whole.
        SetScaleX(m_fMinScaleX);
        const std::vector<std::string> vChars = SplitUtf8(m_sText);
        if (vChars.size() <= 1)
            break;
        const float fScaledWidth = fWidth / m_fMinScaleX;
        Show(m_iShortTextType == kRunningText ? StartRunning(vChars, fScaledWidth) : Cut(vChars, fScaledWidth));
        return;
    }
    Show(m_sText);
}

std::string bG_TextAdapt::Cut(const std::vector<std::string>& vChars, float fWidth)
{
    // Each pass drops one more character before "..."; with 5 characters the first try keeps 4.
    // When nothing fits, uKept reaches 0 and only "..." is returned.
    size_t uKept = vChars.size();
    std::string sCut;
    do
    {
        --uKept;
        sCut = Join(vChars.begin(), vChars.begin() + static_cast<ptrdiff_t>(uKept)) + kEllipsis;
    } while (Measure(sCut) > fWidth && uKept > 0);
    return sCut;
}

// A font whose blank has no width could never fill the width with blanks.
std::string bG_TextAdapt::StartRunning(const std::vector<std::string>& vChars, float fWidth)
{
    m_bRunning = true;
    size_t uBlanks = 0;
    // Blanks are added until the blanks and the first character reach the width, so the first
    // character enters at the right edge.
    while (fWidth > Measure(std::string(uBlanks, ' ') + vChars.front()))
    {
        if (m_pFont->GetAdvance(' ', m_style.fonttype) <= 0)
            break;
        ++uBlanks;
    }
    // The run text is the blanks, the characters, then as many blanks again; the pad counts the
    // leading blanks plus one and ends the run in StepRunningText.
    m_iRunPad = static_cast<int>(uBlanks) + 1;
    m_vRunText.assign(uBlanks, " ");
    m_vRunText.insert(m_vRunText.end(), vChars.begin(), vChars.end());
    m_vRunText.insert(m_vRunText.end(), uBlanks, " ");
    m_iRunIndex = 0;
    return std::string(uBlanks, ' ') + vChars.front();
}

void bG_TextAdapt::Process(const bV_FrameInfo& frameInfo)
{
    bV_Object::Process(frameInfo);
    if (!m_bRunning || m_iShortTextType != kRunningText || !m_pFont)
        return;
    // Time past the delay is dropped, so at most one step is taken per frame.
    m_fRunTimer += frameInfo.dt;
    if (m_fRunTimer < m_fDelayLetter)
        return;
    m_fRunTimer = 0.0f;
    StepRunningText();
}

// Shows the longest run of characters from the current one on that fits (at least
// one). Widths only grow with more characters, so the longest is found by halving.
void bG_TextAdapt::StepRunningText()
{
    const float fLimit = static_cast<float>(m_iMaxWidth) / m_fMinScaleX;
    const auto itFirst = m_vRunText.begin() + m_iRunIndex;
    const auto first = [itFirst](size_t uCount) { return Join(itFirst, itFirst + static_cast<ptrdiff_t>(uCount)); };
    const size_t uAll = static_cast<size_t>(m_vRunText.end() - itFirst);
    size_t uShown = uAll;
    // When the rest fits, or one character is left, it is shown as it is. Otherwise the halving
    // keeps uFits as a count taken to fit (1 is, so something shows) and uTooWide as one that does
    // not, until they are adjacent.
    if (Measure(first(uAll)) > fLimit && uAll > 1)
    {
        size_t uFits = 1;
        size_t uTooWide = uAll;
        while (uTooWide - uFits > 1)
        {
            const size_t uMiddle = (uFits + uTooWide) / 2;
            if (Measure(first(uMiddle)) > fLimit)
                uTooWide = uMiddle;
            else
                uFits = uMiddle;
        }
        uShown = uFits;
    }
    Show(first(uShown));
    ++m_iRunIndex;
    // Example: 3 blanks and 5 characters make 11 entries and a pad of 4; indices 0 to 7 are shown,
    // the last being the final character with the trailing blanks, and then the run starts over at
    // 0.
    if (m_iRunIndex > static_cast<int>(m_vRunText.size()) - m_iRunPad)
        m_iRunIndex = 0;
}
