/*
 * Exercises bV_VideoImpl_Ogg, which opens a Theora .ogg under a base path, decodes pictures in
 * order, converts the current one to four bytes per pixel and seeks. It takes alpha from a .zalpha
 * file or from a grey .oggalpha video beside the clip. Encoded clips are made once per program in
 * Fixtures and written into an AssetSandbox before each Open. Some tests patch the identification
 * header in the first Ogg page to get bad frame rates or oversized pictures. Each decoded picture
 * is compared channel by channel with the pattern it was encoded from, so a wrong picture,
 * conversion or seek shows up as a large error, and failures are checked through the sandbox's log
 * lines.
 */
#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/gpu/recording/recording_device.h"
#include "platform/texture/bV_DeviceTexture.h"
#include "platform/video/bV_VideoImpl_Ogg.h"
#include "support/AssetSandbox.h"
#include "support/OggPages.h"
#include "support/VideoFiles.h"

namespace
{
constexpr int kWidth = 64;
constexpr int kHeight = 32;
constexpr int kFps = 10;
// Twelve pictures at 10 per second; the seek and alpha tests index into these.
constexpr int kPictures = 12;
// The codec's error on flat 16 x 16 blocks at the best quality, per colour channel
// (a conversion with the wrong matrix or range is off by far more).
constexpr int kMaxError = 4;

// Flat 16 x 16 blocks whose colours move with the picture number, so each picture
// can be told from its neighbours (red alone steps by 18 per picture).
BgraPicture Pattern(int iPicture, int iWidth = kWidth, int iHeight = kHeight)
{
    BgraPicture picture(static_cast<size_t>(iWidth) * iHeight * 4);
    for (int y = 0; y < iHeight; ++y)
        for (int x = 0; x < iWidth; ++x)
        {
            const int bx = x / 16;
            const int by = y / 16;
            uint8_t* p = &picture[(static_cast<size_t>(y) * iWidth + x) * 4];
            // Byte 0 grows by 40 per block column, byte 1 falls by 60 per block row and byte 2
            // steps by 18 per picture; for example, picture 5, block (1, 1) is 95, 125, 113. On a
            // 64 x 32 clip the values stay between 20 and 227, so nothing wraps.
            p[0] = static_cast<uint8_t>(30 + 40 * bx + 5 * iPicture);
            p[1] = static_cast<uint8_t>(220 - 60 * by - 7 * iPicture);
            p[2] = static_cast<uint8_t>(20 + 18 * iPicture + 3 * bx);
            p[3] = 255;
        }
    return picture;
}

std::vector<BgraPicture> Clip(int iWidth = kWidth, int iHeight = kHeight)
{
    std::vector<BgraPicture> vClip;
    for (int i = 0; i < kPictures; ++i)
        vClip.push_back(Pattern(i, iWidth, iHeight));
    return vClip;
}

// Alpha planes with every kind of value, transparent pixels on a diagonal.
std::vector<uint8_t> AlphaPlane(int iPicture)
{
    // One byte per pixel at the colour clip's size, 64 x 32.
    std::vector<uint8_t> vPlane(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            vPlane[static_cast<size_t>(y) * kWidth + x] =
                (x + y + iPicture) % 7 == 0 ? 0 : static_cast<uint8_t>(x * 4 + y + iPicture * 9);
    return vPlane;
}

std::vector<std::vector<uint8_t>> AlphaPlanes()
{
    std::vector<std::vector<uint8_t>> vPlanes;
    for (int i = 0; i < kPictures; ++i)
        vPlanes.push_back(AlphaPlane(i));
    return vPlanes;
}

// Largest colour error of a decoded picture (row length iRowLength) against the
// encoded one (iWidth x iHeight) over the encoded area; alpha is not compared.
int ColourError(const BgraPicture& rDecoded, int iRowLength, const BgraPicture& rEncoded, int iWidth, int iHeight)
{
    int iWorst = 0;
    for (int y = 0; y < iHeight; ++y)
        for (int x = 0; x < iWidth; ++x)
            for (int c = 0; c < 3; ++c)
            {
                // The decoded row may be longer than the encoded one (48 against 40 for the
                // odd-size clip), hence the separate row lengths.
                const int iDecoded = rDecoded[(static_cast<size_t>(y) * iRowLength + x) * 4 + c];
                const int iEncoded = rEncoded[(static_cast<size_t>(y) * iWidth + x) * 4 + c];
                iWorst = std::max(iWorst, std::abs(iDecoded - iEncoded));
            }
    return iWorst;
}

// Sets the frame rate of the identification header in the first page and mends the
// page's checksum, as a damaged but well-framed file would have it.
void SetFrameRate(std::vector<uint8_t>& vOgg, uint32_t uNumerator, uint32_t uDenominator)
{
    ogg_page page;
    page.header = vOgg.data();
    // An Ogg page header is 27 fixed bytes plus one lacing byte per segment, whose count is byte
    // 26; the body length is the sum of those lacing bytes.
    page.header_len = 27 + vOgg[26];
    page.body = vOgg.data() + page.header_len;
    page.body_len = 0;
    for (int i = 0; i < vOgg[26]; ++i)
        page.body_len += vOgg[27 + i];
    // Identification header: 0x80 "theora", version (3), macroblocks (2 x 2), picture
    // size (2 x 3), offset (2), then the frame rate as two big-endian uint32.
    for (int i = 0; i < 4; ++i)
    {
        // Big-endian, so a numerator of 25 is written as 0, 0, 0, 25.
        page.body[22 + i] = static_cast<uint8_t>(uNumerator >> (24 - 8 * i));
        page.body[26 + i] = static_cast<uint8_t>(uDenominator >> (24 - 8 * i));
    }
    // The page CRC covers the body, so without this the edited page would fail its checksum.
    ogg_page_checksum_set(&page);
}

// Sets the frame and picture size of the identification header in the first page,
// as SetFrameRate does; the frame is given in 16-pixel macroblocks.
void SetFrameSize(std::vector<uint8_t>& vOgg, int iWidth, int iHeight)
{
    // Works on the first page's body in place, using the same header-length rule as SetFrameRate.
    uint8_t* pBody = vOgg.data() + 27 + vOgg[26];
    const int iMacroWidth = iWidth / 16;
    const int iMacroHeight = iHeight / 16;
    // Macroblock counts are 16-bit and picture sizes 24-bit, both big-endian; 8192 gives 512
    // macroblocks (bytes 2, 0) and picture bytes 0, 32, 0.
    pBody[10] = static_cast<uint8_t>(iMacroWidth >> 8);
    pBody[11] = static_cast<uint8_t>(iMacroWidth);
    pBody[12] = static_cast<uint8_t>(iMacroHeight >> 8);
    pBody[13] = static_cast<uint8_t>(iMacroHeight);
    for (int i = 0; i < 3; ++i)
    {
        pBody[14 + i] = static_cast<uint8_t>(iWidth >> (16 - 8 * i));
        pBody[17 + i] = static_cast<uint8_t>(iHeight >> (16 - 8 * i));
    }
    RepairOggChecksums(vOgg);
}

// A recording device registered for textures whose largest texture is iLargest.
class DeviceOfLargestTexture
{
public:
    explicit DeviceOfLargestTexture(int iLargest)
    {
        // The device's own surface size has nothing to do with the texture limit under test.
        bvhost::gpu::PresentParams params;
        params.width = 64;
        params.height = 64;
        m_pDevice = bvhost::gpu::CreateRecordingDevice(params);
        bvhost::gpu::TextureRules rules;
        rules.maxSize = iLargest;
        m_pDevice->SetTextureRules(rules);
        // Registers the device for texture creation for as long as this object lives; the
        // destructor clears the registration.
        SetTextureDevice(m_pDevice.get());
    }
    ~DeviceOfLargestTexture() { SetTextureDevice(nullptr); }
    // Copying is deleted so that only one object clears the registration it made.
    DeviceOfLargestTexture(const DeviceOfLargestTexture&) = delete;
    DeviceOfLargestTexture& operator=(const DeviceOfLargestTexture&) = delete;

private:
    std::unique_ptr<bvhost::gpu::RecordingDevice> m_pDevice;
};

// The encoded fixtures, made once for the whole program.
struct Fixtures
{
    // Built on the first call to Videos() and kept for the whole run, so each clip is encoded once
    // however many tests use it.
    std::vector<uint8_t> vColour420 = EncodeTheora(Clip(), kWidth, kHeight, kFps);
    std::vector<uint8_t> vColour422 = EncodeTheora(Clip(), kWidth, kHeight, kFps, "yuv422p");
    std::vector<uint8_t> vColour444 = EncodeTheora(Clip(), kWidth, kHeight, kFps, "yuv444p");
    // 40 x 24 is not a multiple of 16; the decoder reports the 48 x 32 coded frame.
    std::vector<uint8_t> vOddSize = EncodeTheora(Clip(40, 24), 40, 24, kFps);
    std::vector<uint8_t> vAlphaVideo = EncodeAlphaVideo(AlphaPlanes(), kWidth, kHeight, kFps);
    // A 32 x 32, fully transparent alpha video whose size differs from the 64 x 32 colour clip.
    std::vector<uint8_t> vOtherSizeAlphaVideo = EncodeAlphaVideo(
        std::vector<std::vector<uint8_t>>(kPictures, std::vector<uint8_t>(32 * 32, 0)), 32, 32, kFps);
    // The flag chooses whether the sound stream or the picture stream comes first in the file.
    std::vector<uint8_t> vSoundFirst = EncodeTheoraWithSound(Clip(), kWidth, kHeight, kFps, true);
    std::vector<uint8_t> vSoundAfter = EncodeTheoraWithSound(Clip(), kWidth, kHeight, kFps, false);
};

const Fixtures& Videos()
{
    static const Fixtures fixtures;
    return fixtures;
}

class VideoImplOggTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The first call to Videos() encodes every fixture; an empty clip means the encoder could
        // not run, and the test stops here.
        ASSERT_FALSE(Videos().vColour420.empty()) << "ffmpeg with libtheora is needed (scripts/install-deps.sh)";
    }

    // Opens "assets/video/clip" after writing the given files beside it.
    bool Open(const std::vector<uint8_t>& vOgg, const std::vector<uint8_t>* pZAlpha = nullptr,
              const std::vector<uint8_t>* pAlphaVideo = nullptr)
    {
        // Files from earlier Open calls in the same test stay in the sandbox unless overwritten,
        // and m_video is reopened without being closed first.
        m_assets.WriteAsset("assets/video/clip.ogg", vOgg);
        if (pZAlpha)
            m_assets.WriteAsset("assets/video/clip.zalpha", *pZAlpha);
        if (pAlphaVideo)
            m_assets.WriteAsset("assets/video/clip.oggalpha", *pAlphaVideo);
        return m_video.Open("assets/video/clip");
    }

    // The next picture, converted into a zeroed buffer; empty when decoding failed.
    BgraPicture Next()
    {
        if (!m_video.DecodeFrame())
            return {};
        // Sized from the coded frame, not the picture, and zero-filled so that bytes the
        // conversion leaves untouched read as 0.
        BgraPicture picture(static_cast<size_t>(m_video.GetWidth()) * m_video.GetHeight() * 4, 0);
        m_video.GetFrameRGBA(picture.data());
        return picture;
    }

    // The next picture is picture iExpected of the clip.
    void ExpectNext(int iExpected)
    {
        const BgraPicture picture = Next();
        ASSERT_FALSE(picture.empty()) << "picture " << iExpected;
        // Compares against the 64 x 32 pattern with a 64-pixel row, so only the full-size clips
        // suit this helper.
        EXPECT_LE(ColourError(picture, kWidth, Pattern(iExpected), kWidth, kHeight), kMaxError)
            << "picture " << iExpected;
    }

    AssetSandbox m_assets;
    // "intro" is the name that the log lines quote.
    bV_VideoImpl_Ogg m_video{"intro"};
};
}  // namespace

TEST_F(VideoImplOggTest, DecodesEveryPictureAsItWasEncodedInEachChromaLayout)
{
    struct Case
    {
        const char* sName;
        const std::vector<uint8_t>* pOgg;
        int iWidth, iHeight;
        int iCodedWidth, iCodedHeight;
        int iMaxError;
    };
    const Case aCases[] = {
        {"4:2:0", &Videos().vColour420, kWidth, kHeight, kWidth, kHeight, kMaxError},
        {"4:2:2", &Videos().vColour422, kWidth, kHeight, kWidth, kHeight, kMaxError},
        {"4:4:4", &Videos().vColour444, kWidth, kHeight, kWidth, kHeight, kMaxError},
        // The coded frame is a multiple of 16 and is what a player gets; the encoder
        // blurs the blocks that the picture's edge cuts.
        {"40 x 24", &Videos().vOddSize, 40, 24, 48, 32, 3 * kMaxError},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.sName);
        // Reopening the same m_video for each layout starts again at picture 0.
        ASSERT_TRUE(Open(*c.pOgg));
        EXPECT_EQ(m_video.GetWidth(), c.iCodedWidth);
        EXPECT_EQ(m_video.GetHeight(), c.iCodedHeight);
        EXPECT_FLOAT_EQ(m_video.GetFPS(), static_cast<float>(kFps));
        for (int i = 0; i < kPictures; ++i)
        {
            const BgraPicture picture = Next();
            ASSERT_FALSE(picture.empty()) << "picture " << i;
            // Only the encoded area is compared, so the extra coded columns and rows of the 40 x
            // 24 clip are ignored; that clip is allowed three times the usual error.
            EXPECT_LE(ColourError(picture, c.iCodedWidth, Pattern(i, c.iWidth, c.iHeight), c.iWidth, c.iHeight),
                      c.iMaxError)
                << "picture " << i;
            // No alpha file was written, so the first pixel is opaque.
            EXPECT_EQ(picture[3], 255);
        }
        // After the twelfth picture, neither decoding nor skipping yields another.
        EXPECT_FALSE(m_video.DecodeFrame());
        EXPECT_FALSE(m_video.SkipFrame());
    }
}

TEST_F(VideoImplOggTest, SeeksForwardBySkippingAndBackByRewinding)
{
    ASSERT_TRUE(Open(Videos().vColour420));
    // After eight pictures the next one due is picture 8, which is what the first seek asks for.
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(m_video.DecodeFrame());
    const std::pair<int, int> aSeeks[] = {
        {8, 8},    // where it stands
        {5, 5},    // back
        {10, 10},  // forward
        {-3, 0},   // before the start
        {0, 0},    // the start again, twice in a row
        {0, 0},
        {kPictures - 1, kPictures - 1},
    };
    for (auto [iSeek, iExpected] : aSeeks)
    {
        // A negative index clamps to picture 0, and seeking to where the video already stands
        // still returns that picture.
        m_video.Seek(iSeek);
        ExpectNext(iExpected);
    }
    // Past the last picture nothing decodes, but a later seek back still works.
    m_video.Seek(kPictures + 5);
    EXPECT_FALSE(m_video.DecodeFrame());
    m_video.Seek(2);
    ExpectNext(2);
}

TEST_F(VideoImplOggTest, ZAlphaGivesEachPicturesAlphaAndWinsOverAnAlphaVideo)
{
    const std::vector<uint8_t> vZAlpha = WriteZAlpha(AlphaPlanes());
    // Both alpha sources are present and the alpha video has the wrong size, so the absence of the
    // "opaque" log shows it was never chosen.
    ASSERT_TRUE(Open(Videos().vColour420, &vZAlpha, &Videos().vOtherSizeAlphaVideo));
    EXPECT_FALSE(m_assets.LogContains("opaque"));
    auto expectAlpha = [&](int iPicture) {
        const BgraPicture picture = Next();
        ASSERT_FALSE(picture.empty()) << "picture " << iPicture;
        const std::vector<uint8_t> vPlane = AlphaPlane(iPicture);
        const BgraPicture encoded = Pattern(iPicture);
        int iWrongAlpha = 0;
        // Every alpha byte must match exactly; fully transparent pixels must also have their
        // colour bytes zeroed, while the rest keep red (byte 2) within the codec error.
        for (size_t i = 0; i < vPlane.size(); ++i)
        {
            iWrongAlpha += picture[i * 4 + 3] != vPlane[i] ? 1 : 0;
            if (vPlane[i] == 0)
                EXPECT_EQ(picture[i * 4] | picture[i * 4 + 1] | picture[i * 4 + 2], 0) << "pixel " << i;
            else
                EXPECT_NEAR(picture[i * 4 + 2], encoded[i * 4 + 2], kMaxError) << "pixel " << i;
        }
        EXPECT_EQ(iWrongAlpha, 0) << "picture " << iPicture;
    };
    expectAlpha(0);
    expectAlpha(1);
    // Seeking forward and back keeps the alpha planes in step with the pictures.
    m_video.Seek(6);
    expectAlpha(6);
    m_video.Seek(3);
    expectAlpha(3);
}

TEST_F(VideoImplOggTest, DamagedZAlphaBlocksEndTheVideoAndAnUninflatableOneKeepsTheLastAlpha)
{
    // Two good alpha blocks, so the damaged third block is met at picture 2.
    const std::vector<uint8_t> vGood = WriteZAlpha({AlphaPlane(0), AlphaPlane(1)});
    struct Case
    {
        const char* sName;
        int32_t iLength;
        std::vector<uint8_t> vData;
    };
    // Lengths the file cannot satisfy: negative, running past the end, and the largest int32.
    const Case aCases[] = {
        {"negative length", -5, std::vector<uint8_t>(64, 1)},
        {"length past the end of the file", 1000, std::vector<uint8_t>(64, 1)},
        {"the largest length", 0x7FFFFFFF, std::vector<uint8_t>(64, 1)},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.sName);
        std::vector<uint8_t> vZAlpha = vGood;
        AppendZAlphaBlock(vZAlpha, c.iLength, c.vData);
        ASSERT_TRUE(Open(Videos().vColour420, &vZAlpha));
        EXPECT_TRUE(m_video.DecodeFrame());
        EXPECT_TRUE(m_video.DecodeFrame());
        // The third picture has no usable alpha block, so DecodeFrame fails there even though the
        // colour clip has twelve pictures.
        EXPECT_FALSE(m_video.DecodeFrame());
        // After rewinding, skipping meets the same end, so skipping reads the alpha blocks too.
        m_video.Seek(0);
        EXPECT_TRUE(m_video.SkipFrame());
        EXPECT_TRUE(m_video.SkipFrame());
        EXPECT_FALSE(m_video.SkipFrame());
    }

    // A short length field ends it as well.
    std::vector<uint8_t> vShort = vGood;
    // Two trailing bytes, fewer than a whole length field.
    vShort.push_back(9);
    vShort.push_back(0);
    ASSERT_TRUE(Open(Videos().vColour420, &vShort));
    // Seeking to picture 2 lands on the truncated field, so the decode fails at once.
    m_video.Seek(2);
    EXPECT_FALSE(m_video.DecodeFrame());

    // A whole block that is no zlib stream leaves the previous picture's alpha.
    std::vector<uint8_t> vGarbage = WriteZAlpha({AlphaPlane(0)});
    // A 16-byte block of repeated 0x5A has a valid length but does not inflate.
    AppendZAlphaBlock(vGarbage, 16, std::vector<uint8_t>(16, 0x5A));
    ASSERT_TRUE(Open(Videos().vColour420, &vGarbage));
    ASSERT_FALSE(Next().empty());
    const BgraPicture second = Next();
    ASSERT_FALSE(second.empty());
    const std::vector<uint8_t> vPlane = AlphaPlane(0);
    // Picture 1's alpha must equal picture 0's plane byte for byte.
    for (size_t i = 0; i < vPlane.size(); ++i)
        ASSERT_EQ(second[i * 4 + 3], vPlane[i]) << "pixel " << i;
}

TEST_F(VideoImplOggTest, AlphaVideoGivesAlphaFromItsLumaUnlessItsSizeDiffers)
{
    ASSERT_TRUE(Open(Videos().vColour420, nullptr, &Videos().vAlphaVideo));
    // Seeking moves the alpha video along with the colour clip.
    m_video.Seek(4);
    BgraPicture picture = Next();
    ASSERT_FALSE(picture.empty());
    const std::vector<uint8_t> vPlane = AlphaPlane(4);
    int iWorst = 0;
    for (size_t i = 0; i < vPlane.size(); ++i)
        iWorst = std::max(iWorst, std::abs(picture[i * 4 + 3] - vPlane[i]));
    // A lossy grey video carries alpha less exactly than .zalpha does.
    EXPECT_LE(iWorst, 16);
    EXPECT_FALSE(m_assets.LogContains("opaque"));

    ASSERT_TRUE(Open(Videos().vColour420, nullptr, &Videos().vOtherSizeAlphaVideo));
    // A differently sized alpha video is logged and dropped, and the clip then plays fully opaque;
    // Open still succeeds.
    EXPECT_TRUE(m_assets.LogContains("Error: video intro shows \"assets/video/clip\" opaque"));
    picture = Next();
    ASSERT_FALSE(picture.empty());
    for (size_t i = 0; i < picture.size(); i += 4)
        ASSERT_EQ(picture[i + 3], 255) << "pixel " << i / 4;
    // All eleven remaining pictures still decode after the fallback.
    for (int i = 1; i < kPictures; ++i)
        EXPECT_TRUE(m_video.DecodeFrame()) << "picture " << i;
}

TEST_F(VideoImplOggTest, AVideoThatCannotPlayHasNoDecoder)
{
    std::vector<uint8_t> vNoRate = Videos().vColour420;
    // Rates of 0 / 1 and 25 / 0 are patched into the header, and both must make Open fail.
    SetFrameRate(vNoRate, 0, 1);
    std::vector<uint8_t> vInfiniteRate = Videos().vColour420;
    SetFrameRate(vInfiniteRate, 25, 0);
    const std::vector<uint8_t> vNotOgg(5000, 0x42);
    // The first 200 bytes end inside the headers.
    std::vector<uint8_t> vTruncatedHeaders(Videos().vColour420.begin(), Videos().vColour420.begin() + 200);
    struct Case
    {
        const char* sName;
        const std::vector<uint8_t>* pOgg;
        const char* sLogLine;
    };
    const Case aCases[] = {
        {"no ogg file", nullptr, "Error: video intro could not find \"assets/video/clip\" ogg file!"},
        {"not an Ogg file", &vNotOgg, "Error: video intro could not decode \"assets/video/clip\" ogg file!"},
        {"headers cut short", &vTruncatedHeaders, "Error: video intro could not decode \"assets/video/clip\" ogg file!"},
        {"zero frame rate", &vNoRate, "Error: video intro could not decode \"assets/video/clip\" ogg file!"},
        {"infinite frame rate", &vInfiniteRate, "Error: video intro could not decode \"assets/video/clip\" ogg file!"},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.sName);
        // A fresh sandbox and video per case, so each log count starts from zero and no earlier
        // file is found.
        AssetSandbox assets;
        if (c.pOgg)
            assets.WriteAsset("assets/video/clip.ogg", *c.pOgg);
        bV_VideoImpl_Ogg video("intro");
        EXPECT_FALSE(video.Open("assets/video/clip"));
        EXPECT_EQ(assets.LogCount(c.sLogLine), 1);
        // A video that failed to open gives nothing back: no decode or skip, and after a seek its
        // sizes and rate are still zero.
        EXPECT_FALSE(video.DecodeFrame());
        EXPECT_FALSE(video.SkipFrame());
        video.Seek(3);
        EXPECT_EQ(video.GetWidth(), 0);
        EXPECT_EQ(video.GetHeight(), 0);
        EXPECT_EQ(video.GetFPS(), 0.0f);
        uint8_t aBuffer[4] = {1, 2, 3, 4};
        video.GetFrameRGBA(aBuffer);
        // The buffer must be left untouched: 1 + 2 + 3 + 4 = 10.
        EXPECT_EQ(aBuffer[0] + aBuffer[1] + aBuffer[2] + aBuffer[3], 10);
    }
}

// A sound track beside the pictures is passed over, whichever stream the file
// begins with: every picture plays, and seeking back finds them again.
TEST_F(VideoImplOggTest, AVideoWithASoundTrackPlaysItsPictures)
{
    // Both orders of the sound and picture streams.
    for (const auto* pOgg : {&Videos().vSoundFirst, &Videos().vSoundAfter})
    {
        SCOPED_TRACE(pOgg == &Videos().vSoundFirst ? "sound first" : "sound after");
        ASSERT_FALSE(pOgg->empty());
        ASSERT_TRUE(Open(*pOgg));
        EXPECT_EQ(m_video.GetWidth(), kWidth);
        EXPECT_EQ(m_video.GetHeight(), kHeight);
        // Compared exactly, as the header gives 10 per second.
        EXPECT_EQ(m_video.GetFPS(), static_cast<float>(kFps));
        for (int i = 0; i < kPictures; ++i)
            ExpectNext(i);
        // After twelve pictures Next returns empty because DecodeFrame fails.
        EXPECT_TRUE(Next().empty()) << "the end of the pictures";
        m_video.Seek(3);
        ExpectNext(3);
    }
}

// A header that claims a picture larger than a texture the device takes (and
// never more than 4096 on a side) is refused when the video opens, before the
// decoder's buffers are made.
TEST_F(VideoImplOggTest, APictureLargerThanTheLargestTextureIsRefusedWhenOpened)
{
    // With no device the limit is 4096; a device that takes 16384 does not raise it, while one
    // that takes 48 lowers it below the 64 x 32 clip.
    struct Case
    {
        const char* sName;
        int iWidth;
        int iHeight;
        int iDeviceLargest;  // 0: no device
        const char* sRefusal; // null: the video opens
    } const aCases[] = {
        {"8192 square", 8192, 8192, 0, "its 8192x8192 picture is larger than 4096 on a side!"},
        {"16384 square", 16384, 16384, 0, "its 16384x16384 picture is larger than 4096 on a side!"},
        {"32 by 77824", 32, 77824, 0, "its 32x77824 picture is larger than 4096 on a side!"},
        {"8192 square on a large device", 8192, 8192, 16384, "its 8192x8192 picture is larger than 4096 on a side!"},
        {"4096 by 16", 4096, 16, 0, nullptr},
        {"larger than the device's textures", kWidth, kHeight, 48, "its 64x32 picture is larger than 48 on a side!"},
        {"as large as the device's textures", kWidth, kHeight, 64, nullptr},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.sName);
        std::vector<uint8_t> vOgg = Videos().vColour420;
        // Only the size cases are patched; otherwise the clip's own 64 x 32 header is kept.
        if (c.iWidth != kWidth || c.iHeight != kHeight)
            SetFrameSize(vOgg, c.iWidth, c.iHeight);
        std::unique_ptr<DeviceOfLargestTexture> pDevice;
        if (c.iDeviceLargest != 0)
            pDevice = std::make_unique<DeviceOfLargestTexture>(c.iDeviceLargest);
        AssetSandbox assets;
        assets.WriteAsset("assets/video/clip.ogg", vOgg);
        bV_VideoImpl_Ogg video("intro");
        const std::string sPrefix = "Error: video intro could not play \"assets/video/clip\" ogg file: ";
        // 4096 x 16 with no device, and 64 x 32 on a 64 device, sit exactly at the limit and open.
        if (!c.sRefusal)
        {
            EXPECT_TRUE(video.Open("assets/video/clip"));
            EXPECT_EQ(video.GetWidth(), c.iWidth);
            EXPECT_EQ(assets.LogCount("Error:"), 0);
            continue;
        }
        // A refused video reports zero width and will not decode.
        EXPECT_FALSE(video.Open("assets/video/clip"));
        EXPECT_EQ(assets.LogCount(sPrefix + c.sRefusal), 1);
        EXPECT_EQ(video.GetWidth(), 0);
        EXPECT_FALSE(video.DecodeFrame());
    }
}

TEST_F(VideoImplOggTest, NothingIsConvertedBeforeTheFirstPictureOrAfterClose)
{
    ASSERT_TRUE(Open(Videos().vColour420));
    BgraPicture picture(static_cast<size_t>(kWidth) * kHeight * 4, 0);
    // Before the first DecodeFrame there is no current picture, so the buffer stays all zero.
    m_video.GetFrameRGBA(picture.data());
    EXPECT_EQ(std::count(picture.begin(), picture.end(), 0), static_cast<long>(picture.size()));

    // Close returns the video to the state of one that never opened.
    m_video.Close();
    EXPECT_FALSE(m_video.DecodeFrame());
    EXPECT_EQ(m_video.GetWidth(), 0);
    EXPECT_EQ(m_video.GetFPS(), 0.0f);
}
