// The XML form of the curve-driven particle system (root "ps" with "type" "rnd").
// Numbers that do not parse keep their defaults; missing curves stay empty and
// evaluate to 0. A file without "ver" is in the old format, whose part_count counts
// particles per second and whose one "speed" curve serves both axes.

#include <cctype>
#include <cstring>

#include <tinyxml2.h>

#include "core/values/bV_NumberText.h"
#include "effects/particles/bV_PartSysImpl_Rnd.h"

namespace
{
using Rnd = bV_PartSysImpl_Rnd;
using tinyxml2::XMLElement;

// A float attribute whose text begins with a number; anything else keeps fOut.
void ReadFloat(const XMLElement* pElement, const char* sName, float& fOut)
{
    // fOut changes only when the prefix reader returns a result above 0, so a text such as "abc"
    // keeps the caller's default.
    const char* sText = pElement->Attribute(sName);
    double dValue = 0.0;
    if (sText && ReadDoublePrefix(sText, sText + std::strlen(sText), dValue) > 0)
        fOut = static_cast<float>(dValue);
}

// An integer attribute whose text begins with digits (after blanks and a sign).
void ReadInt(const XMLElement* pElement, const char* sName, int& iOut)
{
    const char* sText = pElement->Attribute(sName);
    if (!sText)
        return;
    // TextToInt is called only when a digit follows the blanks and at most one sign; "x5" or "--3"
    // stops at a non-digit, and iOut keeps its value.
    const char* p = sText;
    // The cast to unsigned char keeps isspace and isdigit defined for bytes above 127.
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    if (*p == '+' || *p == '-')
        ++p;
    if (std::isdigit(static_cast<unsigned char>(*p)))
        iOut = TextToInt(sText);
}

// A flag is set only by the integer 1.
void ReadFlag(const XMLElement* pElement, const char* sName, bool& bOut)
{
    // Unlike the other readers, this one always writes: since iValue starts at 0, a missing
    // attribute, a non-numeric one or a value such as 2 all give false.
    int iValue = 0;
    ReadInt(pElement, sName, iValue);
    bOut = iValue == 1;
}

void ReadText(const XMLElement* pElement, const char* sName, std::string& sOut)
{
    if (const char* sText = pElement->Attribute(sName))
        sOut = sText;
}

// atoi of the attribute, 0 when it is absent.
int ReadBlend(const XMLElement* pElement, const char* sName)
{
    // There is no digit check here, unlike ReadInt: any present text goes straight to TextToInt.
    const char* sText = pElement->Attribute(sName);
    return sText ? TextToInt(sText) : 0;
}

void ReadMask(const XMLElement* pMask, Rnd::SEmitterMask& mask)
{
    // Set as soon as the element exists, even with no attributes, in which case the fields keep
    // their defaults.
    mask.present = true;
    ReadText(pMask, "res", mask.res);
    ReadFloat(pMask, "angle", mask.angle);
    ReadFloat(pMask, "scale_x", mask.scaleX);
    ReadFloat(pMask, "scale_y", mask.scaleY);
    ReadInt(pMask, "frame_index", mask.frameIndex);
    mask.blendmode = ReadBlend(pMask, "blendmode");
}

void ReadLink(const XMLElement* pLink, Rnd::SEmitterLink& link)
{
    // The index is not read from the file; each link starts at -1 here.
    link.index = -1;
    ReadText(pLink, "name", link.name);
    ReadInt(pLink, "startup_mode", link.startupMode);
    ReadFloat(pLink, "fraction", link.fraction);
    ReadFloat(pLink, "start_time", link.startTime);
    ReadFloat(pLink, "period_time", link.periodTime);
}

// Pairs a curve slot with the name of the child element that holds it, for the table loops in
// ReadEmitterXml.
struct CurveName
{
    Rnd::Curve curve;
    const char* sName;
};

// Read from "emit" itself; PartCount is among them, so it is loaded before the old-format scaling
// that follows this table.
constexpr CurveName kEmitterCurves[] = {
    {Rnd::PosX, "pos_x"},
    {Rnd::PosY, "pos_y"},
    {Rnd::EmitterSpeedX, "emitter_speed_x"},
    {Rnd::EmitterSpeedY, "emitter_speed_y"},
    {Rnd::EmitterAccelerationX, "emitter_acceleration_x"},
    {Rnd::EmitterAccelerationY, "emitter_acceleration_y"},
    {Rnd::EmitterDirection, "emitter_direction"},
    {Rnd::EmitterTorsion, "emitter_torsion"},
    {Rnd::ScopeX, "scope_x"},
    {Rnd::ScopeY, "scope_y"},
    {Rnd::Direction, "direction"},
    {Rnd::Spread, "spread"},
    {Rnd::PartCount, "part_count"},
};

constexpr CurveName kLateEmitterCurves[] = {
    {Rnd::PartLifetime, "part_lifetime"},
    {Rnd::Torsion, "torsion"},
    {Rnd::Delay, "delay"},
};

// Children of "particles"; the speed curves are read apart because their names depend on the
// format.
constexpr CurveName kParticleCurves[] = {
    {Rnd::AccelerationX, "acceleration_x"},
    {Rnd::AccelerationY, "acceleration_y"},
    {Rnd::Gravity, "gravity"},
    {Rnd::ScaleX, "scale_x"},
    {Rnd::ScaleY, "scale_y"},
    {Rnd::Angle, "angle"},
    {Rnd::RotateSpeed, "rotate_speed"},
    {Rnd::Alpha, "alpha"},
    {Rnd::ColorR, "color_r"},
    {Rnd::ColorG, "color_g"},
    {Rnd::ColorB, "color_b"},
};
} // namespace

bool bV_PartSysImpl_Rnd::LoadXml(const tinyxml2::XMLElement* pRoot)
{
    ResetForLoad();
    ReadText(pRoot, "name", m_sName);
    // Only the presence of "ver" matters to the emitters: it selects the current format for all of
    // them, whatever its text.
    const char* sVer = pRoot->Attribute("ver");
    if (sVer)
        SetVersion(sVer);
    ReadFlag(pRoot, "free", m_bFree);
    for (const XMLElement* pEmit = pRoot->FirstChildElement("emit"); pEmit; pEmit = pEmit->NextSiblingElement("emit"))
        ReadEmitterXml(pEmit, sVer != nullptr);
    FinishLoading();
    // There is no failure path: bad numbers keep defaults and missing elements leave curves empty,
    // so any root loads.
    return true;
}

void bV_PartSysImpl_Rnd::ReadEmitterXml(const tinyxml2::XMLElement* pEmit, bool bCurrentFormat)
{
    SEmitter emitter;
    ReadFlag(pEmit, "playing", emitter.playing);
    ReadFlag(pEmit, "loop", emitter.loop);
    ReadText(pEmit, "name", emitter.name);
    ReadInt(pEmit, "pos_mode", emitter.posMode);
    ReadInt(pEmit, "level", emitter.level);
    ReadInt(pEmit, "frame_index", emitter.frameIndex);
    ReadText(pEmit, "res", emitter.res);
    ReadFloat(pEmit, "lifetime", emitter.lifetime);
    ReadFloat(pEmit, "preprocess_time", emitter.preprocessTime);
    emitter.blendmode = ReadBlend(pEmit, "blendmode");

    // Only the first "delta" child is read.
    const XMLElement* pDelta = pEmit->FirstChildElement("delta");
    if (pDelta)
    {
        ReadFloat(pDelta, "pos", emitter.deltas[PosDelta]);
        ReadFloat(pDelta, "scope", emitter.deltas[ScopeDelta]);
        ReadFloat(pDelta, "speed", emitter.deltas[SpeedDelta]);
        ReadFloat(pDelta, "acceleration", emitter.deltas[AccelerationDelta]);
        ReadFloat(pDelta, "scale", emitter.deltas[ScaleDelta]);
        ReadFloat(pDelta, "emitter_speed", emitter.deltas[EmitterSpeedDelta]);
        ReadFloat(pDelta, "emitter_acceleration", emitter.deltas[EmitterAccelerationDelta]);
    }
    // The mask is looked for after "delta" when there is one.
    const XMLElement* pMask = pDelta ? pDelta->NextSiblingElement("mask") : pEmit->FirstChildElement("mask");
    if (pMask)
        ReadMask(pMask, emitter.mask);

    for (const CurveName& entry : kEmitterCurves)
        ReadCurveXml(emitter.curves[entry.curve], entry.sName, pEmit);
    if (!bCurrentFormat)
    {
        // The old format counted particles per second.
        for (SPoint& key : emitter.curves[PartCount].keys)
        {
            // Lifetime is read above, so that read must stay before this loop. Example: 20 per
            // second with lifetime 2 gives 40 at each key; values and both handle values scale,
            // times do not.
            key.v *= emitter.lifetime;
            key.mfV *= emitter.lifetime;
            key.mbV *= emitter.lifetime;
        }
    }
    for (const CurveName& entry : kLateEmitterCurves)
        ReadCurveXml(emitter.curves[entry.curve], entry.sName, pEmit);

    if (const XMLElement* pParticles = pEmit->FirstChildElement("particles"))
    {
        for (const XMLElement* pLink = pParticles->FirstChildElement("emit_link"); pLink;
             pLink = pLink->NextSiblingElement("emit_link"))
            ReadLink(pLink, emitter.links.emplace_back());
        if (bCurrentFormat)
        {
            ReadCurveXml(emitter.curves[SpeedX], "speed_x", pParticles);
            ReadCurveXml(emitter.curves[SpeedY], "speed_y", pParticles);
        }
        else
        {
            ReadCurveXml(emitter.curves[SpeedX], "speed", pParticles);
            // A copy, so the two axes hold separate keys from here on.
            emitter.curves[SpeedY] = emitter.curves[SpeedX];
        }
        for (const CurveName& entry : kParticleCurves)
            ReadCurveXml(emitter.curves[entry.curve], entry.sName, pParticles);
    }
    m_vEmitters.push_back(std::move(emitter));
}

void bV_PartSysImpl_Rnd::ReadCurveXml(SParam& param, const char* sName, const tinyxml2::XMLElement* pParent)
{
    // Set before the lookup so a missing curve counts as single; afterwards it holds only for
    // exactly one key, so an element with no "p" children is not single.
    param.single = true;
    const XMLElement* pCurve = pParent->FirstChildElement(sName);
    if (!pCurve)
        return;
    ReadFloat(pCurve, "delta", param.delta);
    ReadFlag(pCurve, "loop", param.loop);
    for (const XMLElement* pKey = pCurve->FirstChildElement("p"); pKey; pKey = pKey->NextSiblingElement("p"))
    {
        // Keys are appended to what param already holds; every call here works on a newly made
        // emitter.
        SPoint& key = param.keys.emplace_back();
        ReadFloat(pKey, "v", key.v);
        ReadFloat(pKey, "t", key.t);
        ReadFloat(pKey, "mb_v", key.mbV);
        ReadFloat(pKey, "mb_t", key.mbT);
        ReadFloat(pKey, "mf_v", key.mfV);
        ReadFloat(pKey, "mf_t", key.mfT);
    }
    param.single = param.keys.size() == 1;
}
