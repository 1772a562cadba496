// How a cut-out animation's tracks turn time into sub-object values, and how its
// embedded particle systems follow restarts, loops and track ends.

#include <algorithm>
#include <cmath>
#include <limits>

#include "effects/anim/bV_AnimImpl_Complex.h"
#include "effects/particles/bV_PartSysImpl_Rnd.h"
#include "scene/text/bV_Text.h"
#include "scene/tween/bV_Interpolate.h"

namespace
{
using SAnimObject = bV_ComplexAnimRes::SAnimObject;
using SAnimLine = bV_ComplexAnimRes::SAnimLine;
using SFrame = bV_ComplexAnimRes::SFrame;

constexpr int kBezier = 4;

// A frame track's value as a frame number, truncated toward zero; values no int can
// hold give the nearest one that can (and not a number gives 0).
int FrameOfValue(float fValue)
{
    if (std::isnan(fValue))
        return 0;
    constexpr float fLimit = 2147483520.0f; // the largest float below 2^31
    return static_cast<int>(std::fmax(-fLimit, std::fmin(fLimit, fValue)));
}

float ValueBetween(const SFrame& k0, const SFrame& k1, float fU)
{
    if (&k0 == &k1)
        return k0.v;
    if (k0.interp != kBezier)
        return Interpolate(k0.interp, k0.v, k1.v, fU);
    const float fS = 1.0f - fU;
    return fS * fS * fS * k0.v + 3.0f * fS * fS * fU * k0.fmV + 3.0f * fS * fU * fU * k1.bmV + fU * fU * fU * k1.v;
}

bV_ComplexAnimRes::SCropRect CropBetween(const SFrame& k0, const SFrame& k1, float fU)
{
    const bV_ComplexAnimRes::SCropRect from = k0.crop.value_or(bV_ComplexAnimRes::SCropRect());
    if (&k0 == &k1)
        return from;
    const bV_ComplexAnimRes::SCropRect to = k1.crop.value_or(bV_ComplexAnimRes::SCropRect());
    return {Interpolate(k0.interp, from.x, to.x, fU), Interpolate(k0.interp, from.y, to.y, fU),
            Interpolate(k0.interp, from.w, to.w, fU), Interpolate(k0.interp, from.h, to.h, fU)};
}

// The vertices of k0 moved toward those of k1; a vertex that k1 lacks stays where k0 has it.
void MeshBetween(const SFrame& k0, const SFrame& k1, float fU, std::vector<bV_ComplexAnimRes::SVertex>& vOut)
{
    vOut = k0.vertices;
    if (&k0 == &k1)
        return;
    const size_t uCount = std::min(vOut.size(), k1.vertices.size());
    for (size_t j = 0; j < uCount; ++j)
    {
        bV_ComplexAnimRes::SVertex& vertex = vOut[j];
        const bV_ComplexAnimRes::SVertex& to = k1.vertices[j];
        vertex.x = Interpolate(k0.interp, vertex.x, to.x, fU);
        vertex.y = Interpolate(k0.interp, vertex.y, to.y, fU);
        vertex.tu = Interpolate(k0.interp, vertex.tu, to.tu, fU);
        vertex.tv = Interpolate(k0.interp, vertex.tv, to.tv, fU);
    }
}

void StopSystem(SAnimObject& object)
{
    object.particleStarted = false;
    object.particleSystem->Stop(true);
}

void StartSubtree(SAnimObject& object)
{
    if (object.particleSystem)
        object.particleSystem->Start();
    for (const auto& pChild : object.children)
        StartSubtree(*pChild);
}

// Every system of the subtree whose sub-object does not run on through restarts.
void StopSubtree(SAnimObject& object)
{
    if (object.particleSystem && !object.psProcessLoop)
        StopSystem(object);
    for (const auto& pChild : object.children)
        StopSubtree(*pChild);
}

// At a track's end: the systems of the subtree that do not run on, when the track's
// sub-object asks for it or when they sit in a sub-function that does not loop.
void StopSubtreeAtEnd(SAnimObject& object, bool bStop)
{
    const bool bInEndedSubFunction = object.parent && object.parent->subFunc && !object.parent->sbfLoop;
    if (object.particleSystem && !object.psProcessLoop && (bStop || bInEndedSubFunction))
        StopSystem(object);
    for (const auto& pChild : object.children)
        StopSubtreeAtEnd(*pChild, bStop);
}
} // namespace

void bV_AnimImpl_Complex::RestartParticles()
{
    for (const auto& pInstance : m_vInstances)
    {
        StopSubtree(*pInstance);
        StartSubtree(*pInstance);
    }
}

void bV_AnimImpl_Complex::StopParticles()
{
    for (const auto& pInstance : m_vInstances)
        StopSubtree(*pInstance);
}

void bV_AnimImpl_Complex::LoopParticles()
{
    for (const auto& [pObject, pTracks] : m_vDriven)
    {
        if (pObject->psProcessLoop)
            continue;
        StopSubtree(*pObject);
        StartSubtree(*pObject);
    }
}

void bV_AnimImpl_Complex::Evaluate(const bV_FrameInfo& frameInfo)
{
    if (!m_pFunction)
        return;
    for (const auto& pInstance : m_vInstances)
        pInstance->ResetState();
    for (const auto& [pObject, pTracks] : m_vDriven)
    {
        bool bFinished = false;
        for (const auto& pTrack : pTracks->tracks)
            EvaluateTrack(*pObject, *pTrack, bFinished);
        if (bFinished && !pObject->psProcessLoop)
            StopSubtreeAtEnd(*pObject, pObject->subFunc);
    }
    const bV_RenderState identity;
    for (const auto& pInstance : m_vInstances)
        pInstance->UpdateTransform(identity, m_bCalcType, frameInfo);
}

// One track's value at the current time into its sub-object. bFinished tells whether
// this track has run past its last key without looping.
void bV_AnimImpl_Complex::EvaluateTrack(SAnimObject& object, SAnimLine& track, bool& bFinished)
{
    bFinished = false;
    const auto& vKeys = track.keys;
    const float fLocal = m_fTime - track.loopOffset;
    // The last key passed: the key before the first one that lies ahead.
    int i = -1;
    while (i + 1 < static_cast<int>(vKeys.size()) && vKeys[static_cast<size_t>(i + 1)]->t <= fLocal)
        ++i;
    if (!vKeys.empty() && fLocal > vKeys.back()->t)
    {
        // The key found above stays in use for this evaluation: the wrap shows the last key.
        if (track.loop)
        {
            const size_t uLoopKey = static_cast<size_t>(track.loopFrame) < vKeys.size() ? track.loopFrame : 0;
            track.loopOffset += vKeys.back()->t - vKeys[uLoopKey]->t;
        }
        else
            bFinished = true;
    }
    if (i < 0)
        return;
    const SFrame& k0 = *vKeys[static_cast<size_t>(i)];
    const SFrame& k1 = static_cast<size_t>(i + 1) < vKeys.size() ? *vKeys[static_cast<size_t>(i + 1)] : k0;
    const float fU = &k0 == &k1 ? 0.0f : (fLocal - k0.t) / (k1.t - k0.t);
    switch (track.kind)
    {
    case kComplexParamCropRect:
        object.animCrop = CropBetween(k0, k1, fU);
        break;
    case kComplexParamText:
        // A key read before its track's kind was known is no text key.
        if (const auto* pTextKey = dynamic_cast<const bV_ComplexAnimRes::STextFrame*>(&k0); pTextKey && object.text)
            object.text->SetText(pTextKey->text);
        break;
    case kComplexParamGrid:
        MeshBetween(k0, k1, fU, object.meshVertices);
        break;
    default:
    {
        const float fValue = ValueBetween(k0, k1, fU);
        switch (track.kind)
        {
        case kAnimParamPosX: object.animX = fValue; break;
        case kAnimParamPosY: object.animY = fValue; break;
        case kAnimParamScaleX: object.animScaleX = fValue; break;
        case kAnimParamScaleY: object.animScaleY = fValue; break;
        case kAnimParamAngle: object.animAngle = fValue; break;
        case kAnimParamAlpha: object.curState.alpha = fValue; break;
        case kAnimParamColorR: object.curState.colorR = fValue; break;
        case kAnimParamColorG: object.curState.colorG = fValue; break;
        case kAnimParamColorB: object.curState.colorB = fValue; break;
        case kComplexParamFrame: object.curState.frame = FrameOfValue(fValue); break;
        default: break;
        }
    }
    }
    object.updated = true;
    if (object.particleSystem && !object.particleStarted && i >= object.psStartKey)
        object.particleStarted = true;
}
