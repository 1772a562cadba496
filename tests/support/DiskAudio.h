#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "support/FileSandbox.h"

// SDL's disk output for one test: while it lives, an audio output opened by the
// player writes its mix (interleaved stereo floats) into a file of a private
// folder, in real time, from the moment it opens until it closes.
class DiskAudio
{
public:
    DiskAudio();
    // The frames written; read after the output has closed.
    std::vector<float> ReadMix() const;
    // Waits until the open output has written at least uFrames frames more than it
    // had at the call: the output runs on a thread of SDL's own, at its own pace.
    // False when that does not happen within a bound far beyond any machine's load.
    bool WaitForFrames(std::size_t uFrames) const;

private:
    TempFolder m_folder;
    std::string m_sPath;
    ScopedEnv m_driver;
    ScopedEnv m_file;
};

// A stretch of frames [uStart, uEnd).
struct Span
{
    std::size_t uStart = 0;
    std::size_t uEnd = 0;
    std::size_t Length() const { return uEnd - uStart; }
};

// Where something sounds: frames in which a channel is not exactly 0 (the mixer
// writes exact zeros where nothing plays), split where at least uMinGap silent
// frames lie between.
std::vector<Span> SoundingSpans(const std::vector<float>& vMix, std::size_t uMinGap = 32);
// What was heard, without the silences between: the frames in which a channel is
// not exactly 0, in order. A decoding thread that fell behind on a busy machine
// leaves silent stretches in the output, but the sound it then plays goes on where
// it left off.
std::vector<float> Audible(const std::vector<float>& vMix);
// The whole of a mix as one span.
Span Whole(const std::vector<float>& vMix);
// Root mean square of one channel over the span.
double Rms(const std::vector<float>& vMix, Span span, int iChannel);
// The frequency of a steady tone of some loudness in the left channel, from its
// rising zero crossings.
double ToneHz(const std::vector<float>& vMix, Span span, int iRate);
// The largest difference between the two channels over the span.
float ChannelDifference(const std::vector<float>& vMix, Span span);
