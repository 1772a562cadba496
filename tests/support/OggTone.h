#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Test sounds made in the test: sine tones, encoded as Ogg Vorbis with libvorbisenc.

// Interleaved samples of a sine of dHz at fAmplitude, the same on every channel.
std::vector<float> SineTone(double dHz, double dSeconds, int iRate, int iChannels, float fAmplitude);

// The Ogg Vorbis file of interleaved samples, its logical stream numbered iSerial
// (files put one after the other make a chained stream when their numbers differ).
std::vector<std::uint8_t> EncodeOgg(const std::vector<float>& vInterleaved, int iChannels, int iRate, int iSerial = 1);

// Both at once.
std::vector<std::uint8_t> OggTone(double dHz, double dSeconds, int iRate, int iChannels, float fAmplitude);
