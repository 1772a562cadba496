/*
 * Points SDL's disk audio driver at a raw file in a private folder, through two environment
 * variables held for the object's life. It also reads back the interleaved stereo floats and
 * measures them. WaitForFrames follows the file's size while the output is writing. The free
 * functions work on whole frames: silence splitting, RMS, zero-crossing frequency and channel
 * difference.
 */
#include "support/DiskAudio.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>

// This relies on declaration order: m_folder exists before m_sPath uses its path, and m_sPath
// before m_file passes it to SDL_DISKAUDIOFILE.
DiskAudio::DiskAudio()
    : m_sPath(m_folder.GetPath() + "/mix.raw"), m_driver("SDL_AUDIODRIVER", "disk"),
      m_file("SDL_DISKAUDIOFILE", m_sPath)
{
}

std::vector<float> DiskAudio::ReadMix() const
{
    const std::string sBytes = ReadWholeFile(m_sPath);
    // The size rounds down to whole floats and then to an even count, so only complete frames are
    // kept: 20 bytes give 5 floats and then 4.
    std::vector<float> vMix(sBytes.size() / sizeof(float) / 2 * 2);
    std::memcpy(vMix.data(), sBytes.data(), vMix.size() * sizeof(float));
    return vMix;
}

bool DiskAudio::WaitForFrames(std::size_t uFrames) const
{
    constexpr std::size_t kFrameBytes = 2 * sizeof(float);
    constexpr auto kLimit = std::chrono::seconds(60);
    const auto written = [this]
    {
        std::error_code error;
        const std::uintmax_t uBytes = std::filesystem::file_size(m_sPath, error);
        // A missing or unreadable file counts as 0 frames rather than failing.
        return error ? std::size_t{0} : static_cast<std::size_t>(uBytes / kFrameBytes);
    };
    // The target is relative to what is already written at the call, so earlier output does not
    // count.
    const std::size_t uTarget = written() + uFrames;
    const auto end = std::chrono::steady_clock::now() + kLimit;
    while (written() < uTarget)
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::vector<float> Audible(const std::vector<float>& vMix)
{
    std::vector<float> vAudible;
    // The i + 1 bound skips a trailing odd float.
    for (std::size_t i = 0; i + 1 < vMix.size(); i += 2)
        if (vMix[i] != 0.0f || vMix[i + 1] != 0.0f)
            vAudible.insert(vAudible.end(), {vMix[i], vMix[i + 1]});
    return vAudible;
}

Span Whole(const std::vector<float>& vMix)
{
    return Span{0, vMix.size() / 2};
}

std::vector<Span> SoundingSpans(const std::vector<float>& vMix, std::size_t uMinGap)
{
    std::vector<Span> vSpans;
    const std::size_t uFrames = vMix.size() / 2;
    std::size_t uSilent = 0;
    for (std::size_t i = 0; i < uFrames; ++i)
    {
        if (vMix[i * 2] == 0.0f && vMix[i * 2 + 1] == 0.0f)
        {
            ++uSilent;
            continue;
        }
        // A new span begins only for the first sound or after at least uMinGap silent frames; a
        // shorter silence is absorbed into the last span. With uMinGap 32, sound in frames 0-9,
        // silence in 10-19 and sound in 20 gives one span [0, 21).
        if (vSpans.empty() || uSilent >= uMinGap)
            vSpans.push_back(Span{i, i + 1});
        vSpans.back().uEnd = i + 1;
        uSilent = 0;
    }
    return vSpans;
}

double Rms(const std::vector<float>& vMix, Span span, int iChannel)
{
    double dSum = 0.0;
    for (std::size_t i = span.uStart; i < span.uEnd; ++i)
        dSum += static_cast<double>(vMix[i * 2 + iChannel]) * vMix[i * 2 + iChannel];
    // An empty span yields 0 instead of dividing by zero.
    return span.Length() ? std::sqrt(dSum / static_cast<double>(span.Length())) : 0.0;
}

double ToneHz(const std::vector<float>& vMix, Span span, int iRate)
{
    // A crossing counts once the wave has been clearly below and is clearly above
    // zero, so that the ripple of a converted signal near zero adds none.
    constexpr float kHysteresis = 0.05f;
    int iCrossings = 0;
    bool bBelow = false;
    for (std::size_t i = span.uStart; i < span.uEnd; ++i)
    {
        // Only the left channel is measured.
        const float fSample = vMix[i * 2];
        if (fSample < -kHysteresis)
            bBelow = true;
        else if (bBelow && fSample > kHysteresis)
        {
            ++iCrossings;
            bBelow = false;
        }
    }
    // Rising crossings per frame times the rate: 100 crossings over 48000 frames at 48000 Hz give
    // 100 Hz.
    return span.Length() ? iCrossings * static_cast<double>(iRate) / static_cast<double>(span.Length()) : 0.0;
}

float ChannelDifference(const std::vector<float>& vMix, Span span)
{
    float fMax = 0.0f;
    for (std::size_t i = span.uStart; i < span.uEnd; ++i)
        fMax = std::max(fMax, std::fabs(vMix[i * 2] - vMix[i * 2 + 1]));
    return fMax;
}
