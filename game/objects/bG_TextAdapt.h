#pragma once

#include <string>
#include <vector>

#include "scene/text/bV_Text.h"

// The game's object type "textadapt": a one-line text that must fit its "maxwidth".
// Too wide, it is first squeezed along x down to "min_scale_x", then set in smaller
// sizes from "max_fontsize" down to "min_fontsize"; when even that does not fit, it
// is squeezed to the minimum and either cut to what fits followed by "..."
// ("shorttext_type" 0, and any value but 1) or shown as running text that moves by
// one character every "delay_letter" seconds (1). Cutting and running move by whole
// characters, so no character is ever split. A "maxwidth" below 1 shows the text
// unfitted.
//
// A rebuild replaces a string-table id by its text: the object then holds the text
// it shows. The font size it is shown in is the one it was fitted to.
//
// Tries are measured by the font's layout; only the string shown is rendered. A
// "min_scale_x" or "delay_letter" that is no number is held at its default, a
// "min_scale_x" above the largest texture side (16384) at that (logged by key).
class bG_TextAdapt : public bV_Text
{
public:
    static constexpr float kDefaultMinScaleX = 0.8f;
    static constexpr float kDefaultDelayLetter = 0.2f;

    bG_TextAdapt();

    // Any fitting or text key fits the text again.
    void SetProperties(const bV_DataTable& table) override;
    void GetProperties(bV_DataTable& table, bool bFull) override;
    std::string GetTypeName() const override { return "textadapt"; }
    void Reset() override;
    // Property animations, then the running text's step.
    void Process(const bV_FrameInfo& frameInfo) override;
    void Rebuild() override;

    // Plain settings: they take effect at the next rebuild. A minimum x-scale is held
    // as its key is.
    virtual void SetMinFontSize(const int& iSize) { m_iMinFontSize = iSize; }
    virtual int GetMinFontSize() { return m_iMinFontSize; }
    virtual void SetMaxFontSize(const int& iSize) { m_iMaxFontSize = iSize; }
    virtual int GetMaxFontSize() { return m_iMaxFontSize; }
    virtual void SetMinScaleX(const float& fScale);
    virtual float GetMinScaleX() { return m_fMinScaleX; }
    virtual void SetShortTextType(const int& iType) { m_iShortTextType = iType; }
    virtual int GetShortTextType() { return m_iShortTextType; }

    bool IsRunning() const { return m_bRunning; }

private:
    // The width of the texture s would be rendered in, unwrapped; 0 when it would get none.
    float Measure(const std::string& s);
    // Renders s unwrapped as the shown texture.
    void Show(const std::string& s);
    void FitText();
    // The characters before "..." shrink until the text fits fWidth, or none is left;
    // the string that fits.
    std::string Cut(const std::vector<std::string>& vChars, float fWidth);
    // Blanks that fill fWidth lead the text in and follow it out; what is shown first.
    std::string StartRunning(const std::vector<std::string>& vChars, float fWidth);
    void StepRunningText();
    void StopRunning();
    // Holds the fitting numbers that could not be fitted or drawn (logged).
    void LimitFitting();

    int m_iShortTextType = 0;
    int m_iMinFontSize = 16;
    int m_iMaxFontSize = 20;
    float m_fMinScaleX = kDefaultMinScaleX;
    float m_fDelayLetter = kDefaultDelayLetter;
    float m_fRunTimer = 0.0f;
    // The first character of the running text shown.
    int m_iRunIndex = 0;
    // The leading blanks of the running text and its first character.
    int m_iRunPad = 0;
    bool m_bRunning = false;
    std::vector<std::string> m_vRunText;
};
