/*
 * Implements the keyframed track. The constructor copies keys out of a flat float array. Each
 * Evaluate adds dt to the elapsed time, finds the current key by a linear scan and eases toward
 * the next one. Past the last key it returns that key's values and flags the callback, then either
 * starts over or finishes.
 */
#include "scene/tween/bV_Tween.h"

#include <cmath>

#include "scene/tween/bV_Interpolate.h"

namespace
{
// A marker names an easing kind when it lies this close to 1, 2 or 3.
constexpr float kMarkerTolerance = 1e-4f;

int MarkerKind(float fMarker)
{
    // Example: 2.00003 gives kind 2; 1.5 or 0 give 0, which is linear.
    for (int iKind = 1; iKind <= 3; ++iKind)
        if (std::fabs(fMarker - static_cast<float>(iKind)) <= kMarkerTolerance)
            return iKind;
    return 0;
}
} // namespace

bV_Tween::bV_Tween(bool bLoop, const float* pKeys, int iKeyCount, int iChannels)
    : m_bLoop(bLoop), m_iChannels(iChannels)
{
    // m_bDone keeps its initial true, so Evaluate returns zeros from its first call.
    if (!pKeys || iKeyCount <= 0 || iChannels <= 0 || iChannels > 3)
        return;
    m_bDone = false;
    const int iStride = iChannels + 2;
    m_vKeys.resize(static_cast<size_t>(iKeyCount));
    for (int i = 0; i < iKeyCount; ++i)
    {
        // The stride is the channel count plus two; with 2 channels, key i starts at float 4*i.
        const float* pKey = pKeys + static_cast<ptrdiff_t>(i) * iStride;
        Key& key = m_vKeys[static_cast<size_t>(i)];
        key.time = pKey[0];
        key.interp = MarkerKind(pKey[1]);
        for (int c = 0; c < iChannels; ++c)
            key.values[static_cast<size_t>(c)] = pKey[2 + c];
    }
}

size_t bV_Tween::CurrentKey() const
{
    size_t uIndex = 0;
    // Keeps the highest index whose time has been reached, so keys sharing a time resolve to the
    // later one.
    for (size_t i = 0; i < m_vKeys.size(); ++i)
        if (m_vKeys[i].time <= m_fElapsed)
            uIndex = i;
    return uIndex;
}

bV_Tween::Values bV_Tween::Evaluate(float fDt)
{
    Values values{};
    if (m_bDone)
        return values;
    m_fElapsed += fDt;
    const size_t uIndex = CurrentKey();
    const Key& from = m_vKeys[uIndex];
    if (uIndex + 1 < m_vKeys.size())
    {
        const Key& to = m_vKeys[uIndex + 1];
        const float fSpan = to.time - from.time;
        // Two keys at one time make a segment of no length: it is already at its later key.
        const float fT = fSpan == 0.0f ? 1.0f : (m_fElapsed - from.time) / fSpan;
        for (int c = 0; c < m_iChannels; ++c)
        {
            const size_t uC = static_cast<size_t>(c);
            values[uC] = Interpolate(to.interp, from.values[uC], to.values[uC], fT);
        }
        return values;
    }
    // Example: keys at 0 and 1 with elapsed 1.2 select index 1, which has no successor; its values
    // are returned, and a looping track resets the elapsed time to 0.
    values = from.values;
    m_bCallbackDue = true;
    if (m_bLoop)
        m_fElapsed = 0.0f;
    else
        m_bDone = true;
    return values;
}
