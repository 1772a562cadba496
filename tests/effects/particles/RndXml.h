#pragma once

// Curve-driven particle systems made from XML text, for tests: emitters and curves
// written compactly, loaded through the engine's own XML reader.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include <tinyxml2.h>

#include "core/math/bV_FrameInfo.h"
#include "effects/particles/bV_PartSysImpl_Rnd.h"

using Rnd = bV_PartSysImpl_Rnd;

// A curve element with one key: the curve is that value for all time.
inline std::string Const(const std::string& sName, float fValue)
{
    std::ostringstream out;
    out << "<" << sName << "><p t='0' v='" << fValue << "'/></" << sName << ">";
    return out.str();
}

// A curve from a at t 0 to b at t 1 whose handles lie on the straight line, so its
// value is a + (b - a) t.
inline std::string Linear(const std::string& sName, float fA, float fB)
{
    std::ostringstream out;
    out << "<" << sName << "><p t='0' v='" << fA << "' mf_v='" << fA + (fB - fA) / 3.0f << "'/><p t='1' v='" << fB
        << "' mb_v='" << fA + 2.0f * (fB - fA) / 3.0f << "'/></" << sName << ">";
    return out.str();
}

// An "emit" element: its attributes, its emitter curves and its "particles" content.
inline std::string Emit(const std::string& sAttributes, const std::string& sCurves, const std::string& sParticles)
{
    return "<emit " + sAttributes + ">" + sCurves + "<particles>" + sParticles + "</particles></emit>";
}

// Particle curves that keep a particle fully visible and white.
inline std::string Visible()
{
    return Const("alpha", 1) + Const("color_r", 1) + Const("color_g", 1) + Const("color_b", 1) +
           Const("scale_x", 1) + Const("scale_y", 1);
}

inline std::unique_ptr<Rnd> RndFromXml(const std::string& sEmitters, const std::string& sRootAttributes = "ver='1.0'",
                                       bool bEmbedded = false)
{
    const std::string sXml = "<ps type='rnd' " + sRootAttributes + ">" + sEmitters + "</ps>";
    tinyxml2::XMLDocument document;
    EXPECT_EQ(document.Parse(sXml.c_str()), tinyxml2::XML_SUCCESS) << sXml;
    auto pSystem = std::make_unique<Rnd>(bEmbedded);
    if (document.RootElement())
        pSystem->LoadXml(document.RootElement());
    return pSystem;
}

// dt of 1/64 s keeps sums of frame times exact in binary floating point.
constexpr float kDt = 1.0f / 64.0f;

inline void Step(Rnd& system, int iFrames, float fDt = kDt)
{
    for (int i = 0; i < iFrames; ++i)
        system.Update(bV_FrameInfo(fDt, fDt, 0.0f));
}

inline const Rnd::SEmitter& Emitter(const Rnd& system, size_t uIndex)
{
    return system.GetEmitters().at(uIndex);
}
