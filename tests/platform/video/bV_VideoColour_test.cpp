/*
 * Checks ConvertVideoPicture, which turns a planar YCbCr picture into BGRA bytes, on pictures the
 * test builds itself. Picture owns three planes sized for the chroma layout, with strides wider
 * than their rows, and ConvertOne wraps a single 4:4:4 pixel for the colour cases. The tests cover
 * studio-range maths with clamping, which luma positions share a chroma sample in each layout,
 * alpha taken from a byte array or a second picture, the output row length, and pictures the
 * converter must leave untouched.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/video/bV_VideoColour.h"

namespace
{
// A picture whose planes the test owns: luma width x height, chroma by layout.
class Picture
{
public:
    Picture(int iWidth, int iHeight, int iFormat, uint8_t uY, uint8_t uCb, uint8_t uCr)
    {
        // 4:4:4 keeps full chroma, 4:2:2 halves the columns and 4:2:0 halves columns and rows; for
        // example 4 x 4 at 4:2:0 gives 2 x 2 chroma planes.
        const int iColumnShift = iFormat == bV_VideoChroma444 ? 0 : 1;
        const int iRowShift = iFormat == bV_VideoChroma420 ? 1 : 0;
        const int aWidths[3] = {iWidth, iWidth >> iColumnShift, iWidth >> iColumnShift};
        const int aHeights[3] = {iHeight, iHeight >> iRowShift, iHeight >> iRowShift};
        const uint8_t aValues[3] = {uY, uCb, uCr};
        for (int i = 0; i < 3; ++i)
        {
            // A stride wider than the row, as decoders hand out.
            const int iStride = aWidths[i] + 8;
            m_aData[i].assign(static_cast<size_t>(iStride) * aHeights[i], aValues[i]);
            m_picture.aPlanes[i] = {aWidths[i], aHeights[i], iStride, m_aData[i].data()};
        }
        m_picture.iFormat = iFormat;
    }

    void Set(int iPlane, int iColumn, int iRow, uint8_t uValue)
    {
        // Indexes by the plane's stride, not its width, so the padding bytes are skipped.
        m_aData[iPlane][static_cast<size_t>(iRow) * m_picture.aPlanes[iPlane].iStride + iColumn] = uValue;
    }
    const bV_VideoPicture& Get() const { return m_picture; }
    bV_VideoPicture& Get() { return m_picture; }

private:
    std::array<std::vector<uint8_t>, 3> m_aData;
    bV_VideoPicture m_picture;
};

// Blue, green, red, alpha of one converted pixel.
using Bgra = std::array<int, 4>;

Bgra At(const std::vector<uint8_t>& vOut, int iRowLength, int iColumn, int iRow)
{
    // iRowLength counts pixels, at four bytes each.
    const size_t uAt = (static_cast<size_t>(iRow) * iRowLength + iColumn) * 4;
    return {vOut[uAt], vOut[uAt + 1], vOut[uAt + 2], vOut[uAt + 3]};
}

Bgra ConvertOne(uint8_t uY, uint8_t uCb, uint8_t uCr)
{
    Picture picture(1, 1, bV_VideoChroma444, uY, uCb, uCr);
    std::vector<uint8_t> vOut(4, 0);
    // A row length of 0 packs rows at the width, which ReadsChroma relies on when it reads back
    // with a row length of 4.
    ConvertVideoPicture(picture.Get(), {}, 1, 1, vOut.data(), 0);
    return At(vOut, 1, 0, 0);
}
}  // namespace

TEST(VideoColourTest, ConvertsStudioRangeAndClampsEveryOvershoot)
{
    struct Case
    {
        uint8_t uY, uCb, uCr;
        Bgra expected;
    };
    // Studio range runs luma 16..235, so 16 is black, 235 is white and 126 maps to 128; the
    // remaining rows push channels past 0 or 255 and expect a clamp.
    const Case aCases[] = {
        {16, 128, 128, {0, 0, 0, 255}},        // studio black
        {235, 128, 128, {255, 255, 255, 255}}, // studio white
        {126, 128, 128, {128, 128, 128, 255}}, // mid grey
        {255, 128, 255, {255, 175, 255, 255}}, // red 481, blue 278: past a table ending at 383
        {0, 255, 255, {237, 0, 184, 255}},     // green -171: past a table starting at -128
        {255, 255, 0, {255, 255, 74, 255}},    // blue 534, green 333
        {0, 0, 0, {0, 135, 0, 255}},           // blue -277, red -223
        {82, 90, 240, {0, 1, 255, 255}},       // a red picked in studio range
    };
    for (const Case& c : aCases)
        EXPECT_EQ(ConvertOne(c.uY, c.uCb, c.uCr), c.expected) << int(c.uY) << "," << int(c.uCb) << "," << int(c.uCr);
}

TEST(VideoColourTest, ReadsChromaAtTheLayoutsResolution)
{
    // Luma is flat grey; the second chroma column and row hold a red sample, so the
    // pixels that read it show which luma positions share one chroma sample.
    struct Case
    {
        int iFormat;
        std::array<bool, 4> aRedAt;  // (2,0), (1,0), (0,2), (0,1)
    };
    const Case aCases[] = {
        {bV_VideoChroma420, {true, false, true, false}},
        {bV_VideoChroma422, {true, false, false, false}},
        {bV_VideoChroma444, {false, true, false, true}},
    };
    for (const Case& c : aCases)
    {
        Picture picture(4, 4, c.iFormat, 126, 128, 128);
        // Plane 2 holds Cr, so column 1 of row 0 becomes a red sample; for 4:2:2 only that column
        // sample is set, so no probe below row 0 turns red.
        picture.Set(2, 1, 0, 240);
        if (c.iFormat != bV_VideoChroma422)
            picture.Set(2, 0, 1, 240);
        std::vector<uint8_t> vOut(4 * 4 * 4, 0);
        ConvertVideoPicture(picture.Get(), {}, 4, 4, vOut.data(), 0);
        const std::pair<int, int> aProbes[4] = {{2, 0}, {1, 0}, {0, 2}, {0, 1}};
        for (int i = 0; i < 4; ++i)
        {
            const Bgra pixel = At(vOut, 4, aProbes[i].first, aProbes[i].second);
            // pixel[2] is the red byte, and above 200 counts as having read the red sample.
            EXPECT_EQ(pixel[2] > 200, c.aRedAt[i]) << "format " << c.iFormat << " probe " << i;
        }
        // (0, 0) always reads the untouched grey sample.
        EXPECT_EQ(At(vOut, 4, 0, 0), (Bgra{128, 128, 128, 255})) << "format " << c.iFormat;
    }
}

TEST(VideoColourTest, AlphaComesFromBytesOrTheAlphaVideosRedAndZeroAlphaLeavesColour)
{
    Picture colour(2, 2, bV_VideoChroma444, 235, 128, 128);
    const uint8_t aBytes[4] = {0, 255, 128, 7};
    // The 0xAB fill shows which bytes the converter leaves alone.
    std::vector<uint8_t> vOut(2 * 2 * 4, 0xAB);
    bV_VideoAlpha alpha;
    alpha.pBytes = aBytes;
    ConvertVideoPicture(colour.Get(), alpha, 2, 2, vOut.data(), 0);
    EXPECT_EQ(At(vOut, 2, 0, 0), (Bgra{0xAB, 0xAB, 0xAB, 0}));  // transparent: colour untouched
    EXPECT_EQ(At(vOut, 2, 1, 0), (Bgra{255, 255, 255, 255}));
    EXPECT_EQ(At(vOut, 2, 0, 1), (Bgra{255, 255, 255, 128}));
    EXPECT_EQ(At(vOut, 2, 1, 1), (Bgra{255, 255, 255, 7}));

    // A grey alpha video: luma 16..235 stretched to 0..255.
    Picture alphaVideo(2, 2, bV_VideoChroma420, 16, 128, 128);
    // Luma 235 at (1, 0) gives alpha 255 and 126 at (0, 1) gives 128, while the rest stay at 16,
    // alpha 0.
    alphaVideo.Set(0, 1, 0, 235);
    alphaVideo.Set(0, 0, 1, 126);
    alpha = {};
    alpha.pPicture = &alphaVideo.Get();
    vOut.assign(vOut.size(), 0);
    ConvertVideoPicture(colour.Get(), alpha, 2, 2, vOut.data(), 0);
    // Zero alpha leaves the zeroed colour bytes as they were.
    EXPECT_EQ(At(vOut, 2, 0, 0), (Bgra{0, 0, 0, 0}));
    EXPECT_EQ(At(vOut, 2, 1, 0)[3], 255);
    EXPECT_EQ(At(vOut, 2, 0, 1)[3], 128);

    // An alpha video that has no picture yet counts as opaque.
    Picture empty(2, 2, bV_VideoChroma420, 0, 0, 0);
    for (bV_VideoPlane& plane : empty.Get().aPlanes)
        plane.pData = nullptr;
    alpha.pPicture = &empty.Get();
    ConvertVideoPicture(colour.Get(), alpha, 2, 2, vOut.data(), 0);
    EXPECT_EQ(At(vOut, 2, 0, 0), (Bgra{255, 255, 255, 255}));
}

TEST(VideoColourTest, WritesRowsAtTheRowLengthAndNothingForAnUnusablePicture)
{
    Picture picture(2, 2, bV_VideoChroma420, 235, 128, 128);
    std::vector<uint8_t> vOut(3 * 2 * 4, 0);
    // Row length 3 places row 1 at pixel 3, so (1, 1) is written and column 2 of each row is left
    // alone.
    ConvertVideoPicture(picture.Get(), {}, 2, 2, vOut.data(), 3);
    EXPECT_EQ(At(vOut, 3, 1, 1), (Bgra{255, 255, 255, 255}));
    EXPECT_EQ(At(vOut, 3, 2, 0), (Bgra{0, 0, 0, 0}));  // beyond the width: untouched

    const std::vector<uint8_t> vUntouched(2 * 2 * 4, 0x11);
    // Each unusable case must leave the 0x11 buffer unchanged byte for byte.
    auto expectNothing = [&](const bV_VideoPicture& rPicture, int iWidth, int iHeight, const char* sWhy) {
        std::vector<uint8_t> vBuffer = vUntouched;
        ConvertVideoPicture(rPicture, {}, iWidth, iHeight, vBuffer.data(), 2);
        EXPECT_EQ(vBuffer, vUntouched) << sWhy;
    };
    Picture unknown(2, 2, bV_VideoChroma420, 235, 128, 128);
    unknown.Get().iFormat = 1;
    expectNothing(unknown.Get(), 2, 2, "reserved chroma layout");
    Picture noFrame(2, 2, bV_VideoChroma420, 235, 128, 128);
    noFrame.Get().aPlanes[0].pData = nullptr;
    expectNothing(noFrame.Get(), 2, 2, "no picture decoded yet");
    Picture small(2, 2, bV_VideoChroma420, 235, 128, 128);
    // Asking for 2 x 4 from 2 x 2 planes is refused.
    expectNothing(small.Get(), 2, 4, "planes smaller than the area");
    // 4:2:0 at width 2 needs a chroma plane one sample wide, and width 0 falls short.
    small.Get().aPlanes[1].iWidth = 0;
    expectNothing(small.Get(), 2, 2, "a chroma plane smaller than the area needs");
}
