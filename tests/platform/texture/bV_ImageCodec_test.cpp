/*
 * Exercises the PNG and JPEG decoders and the JPEG writer. Decode wraps DecodePng and DecodeJpeg
 * with a fixed path, so that failures log a known file name, and each test's AssetSandbox captures
 * that log, cleared between cases. The tests check, in turn, that rows come back as BGRA top
 * first; that PNGs other than 8-bit RGBA are refused; and that damaged or size-inflated files fail
 * at a logged stage without large allocations. They also check a side limit of 16384, and that the
 * writer's files read back with the right colours and quantisation tables and are removed when
 * writing fails.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <jpeglib.h>

#include "platform/texture/bV_Image.h"
#include "platform/texture/bV_JpegWriter.h"
#include "support/AssetSandbox.h"
#include "support/ImageFiles.h"

namespace
{
// Four distinct BGRA pixels per row, with a transparent and a half-transparent one.
uint32_t Sample(int x, int y)
{
    static const uint32_t aColors[4] = {0xFFFF0000, 0x8000FF00, 0x000000FF, 0xFF123456};
    // The XOR with y << 3 makes rows differ, not only columns, so a row written in the wrong place
    // is caught.
    return aColors[(x + y) % 4] ^ static_cast<uint32_t>(y << 3);
}

bV_Image Decode(const std::vector<uint8_t>& vBytes, bool bPng, bool& rOk)
{
    bV_Image image;
    // The path is set before decoding because the decoders' log lines name it.
    image.sPath = bPng ? "assets/test.png" : "assets/test.jpg";
    rOk = bPng ? DecodePng(vBytes.data(), vBytes.size(), image) : DecodeJpeg(vBytes.data(), vBytes.size(), image);
    return image;
}

uint32_t PixelAt(const bV_Image& rImage, int x, int y)
{
    // Pixels are row-major BGRA. The index is (y × width + x) × 4, so pixel (2, 4) of a 16-wide
    // image starts at byte 264. The bytes are then packed into a value with alpha in the top byte.
    const uint8_t* p = &rImage.vPixels[(static_cast<size_t>(y) * rImage.iWidth + x) * 4];
    return static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 |
           p[0];
}

int Channel(uint32_t uArgb, int iShift)
{
    // A shift of 24 reads alpha, 16 red, 8 green and 0 blue, matching PixelAt's packing.
    return static_cast<int>((uArgb >> iShift) & 0xFF);
}
}  // namespace

class ImageCodecTest : public ::testing::Test
{
protected:
    AssetSandbox m_sandbox;
};

TEST_F(ImageCodecTest, PngDeliversBgraRowsTopFirstAlsoWhenInterlaced)
{
    for (bool bInterlace : {false, true})
    {
        const std::vector<uint8_t> vBgra = MakeBgra(5, 3, Sample);
        std::vector<uint8_t> vRgba(vBgra);
        // Swaps bytes 0 and 2 of each pixel to make the RGBA the PNG stores; the decoder must swap
        // them back to match vBgra.
        for (size_t i = 0; i < vRgba.size(); i += 4)
            std::swap(vRgba[i], vRgba[i + 2]);
        bool bOk = false;
        const bV_Image image = Decode(EncodePng(5, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8, vRgba, bInterlace), true, bOk);
        ASSERT_TRUE(bOk) << "interlace " << bInterlace;
        EXPECT_EQ(image.iWidth, 5);
        EXPECT_EQ(image.iHeight, 3);
        EXPECT_EQ(image.vPixels, vBgra) << "interlace " << bInterlace;
    }
}

TEST_F(ImageCodecTest, PngWithoutEightBitAlphaIsRefused)
{
    struct Case
    {
        const char* sName;
        std::vector<uint8_t> vBytes;
    };
    // RGB, grey, grey with alpha, 16-bit RGBA and palette images all fail with the same log line.
    const std::vector<Case> vCases = {
        {"rgb", EncodePng(4, 4, PNG_COLOR_TYPE_RGB, 8, std::vector<uint8_t>(48, 200))},
        {"grey", EncodePng(4, 4, PNG_COLOR_TYPE_GRAY, 8, std::vector<uint8_t>(16, 200))},
        {"grey+alpha", EncodePng(4, 4, PNG_COLOR_TYPE_GRAY_ALPHA, 8, std::vector<uint8_t>(32, 200))},
        {"rgba16", EncodePng(4, 4, PNG_COLOR_TYPE_RGB_ALPHA, 16, std::vector<uint8_t>(128, 200))},
        {"palette", EncodePalettePng(4, 4)},
    };
    for (const Case& c : vCases)
    {
        m_sandbox.ClearLog();
        bool bOk = true;
        Decode(c.vBytes, true, bOk);
        EXPECT_FALSE(bOk) << c.sName;
        EXPECT_TRUE(m_sandbox.LogContains("Error: PNG image is not 32 bit format. File assets/test.png")) << c.sName;
    }
}

TEST_F(ImageCodecTest, DamagedPngFailsWithTheStageThatFailed)
{
    const std::vector<uint8_t> vPng = EncodePngFromBgra(64, 64, MakeBgra(64, 64, Sample));
    struct Case
    {
        const char* sName;
        std::vector<uint8_t> vBytes;
        const char* sLine;
    };
    // Eight bytes hold only the PNG signature and 20 bytes stop inside the header, so both fail
    // during init_io. Half the file fails later, while reading the pixels.
    const std::vector<Case> vCases = {
        {"not a png", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, "Error: File assets/test.png is not recognized as a PNG file"},
        {"signature only", std::vector<uint8_t>(vPng.begin(), vPng.begin() + 8), "Error: Error during init_io"},
        {"cut in the header", std::vector<uint8_t>(vPng.begin(), vPng.begin() + 20), "Error: Error during init_io"},
        {"cut in the pixels", std::vector<uint8_t>(vPng.begin(), vPng.begin() + vPng.size() / 2),
         "Error: Error during read_image"},
    };
    for (const Case& c : vCases)
    {
        m_sandbox.ClearLog();
        bool bOk = true;
        Decode(c.vBytes, true, bOk);
        EXPECT_FALSE(bOk) << c.sName;
        EXPECT_TRUE(m_sandbox.LogContains(c.sLine)) << c.sName;
    }
}

TEST_F(ImageCodecTest, DamagedJpegFailsInsteadOfDecodingGrey)
{
    std::vector<uint8_t> vNoise(64 * 64 * 3);
    // Pseudo-random bytes keep the compressed data long, so the cuts and insertions land inside
    // the pixel data.
    for (size_t i = 0; i < vNoise.size(); ++i)
        vNoise[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
    const std::vector<uint8_t> vJpeg = EncodeJpeg(64, 64, 3, vNoise);
    // Returns a copy of the JPEG with the given bytes inserted at offset uAt.
    const auto Inserted = [&](size_t uAt, std::initializer_list<uint8_t> bytes) {
        std::vector<uint8_t> vBytes(vJpeg);
        vBytes.insert(vBytes.begin() + static_cast<std::ptrdiff_t>(uAt), bytes);
        return vBytes;
    };
    struct Case
    {
        const char* sName;
        std::vector<uint8_t> vBytes;
    };
    const std::vector<Case> vCases = {
        {"cut in the pixels", std::vector<uint8_t>(vJpeg.begin(), vJpeg.begin() + vJpeg.size() * 3 / 5)},
        {"a marker inside the pixels", Inserted(vJpeg.size() * 3 / 5, {0xFF, 0xD3})},
        {"bytes before the end marker", Inserted(vJpeg.size() - 2, {1, 2, 3})},
    };
    for (const Case& c : vCases)
    {
        m_sandbox.ClearLog();
        bool bOk = true;
        Decode(c.vBytes, false, bOk);
        EXPECT_FALSE(bOk) << c.sName;
        EXPECT_TRUE(m_sandbox.LogContains("Error: JPEG code has signaled an error. File assets/test.jpg")) << c.sName;
    }
    // A header that only names an unknown JFIF revision leaves the pixels whole.
    std::vector<uint8_t> vRevision(vJpeg);
    ASSERT_EQ(std::string(vRevision.begin() + 6, vRevision.begin() + 10), "JFIF");
    vRevision[11] = 2;
    bool bOk = false;
    Decode(vRevision, false, bOk);
    EXPECT_TRUE(bOk);
}

TEST_F(ImageCodecTest, TinyFilesClaimingHugeImagesFailWithoutTheirMemory)
{
    // The largest side the decoders take, claimed by files of a few hundred bytes.
    std::vector<uint8_t> vJpeg = EncodeJpeg(16, 16, 3, std::vector<uint8_t>(16 * 16 * 3, 90));
    // Finds the baseline frame marker. Height sits 5 bytes after it and width 7 bytes after, each
    // a 16-bit big-endian value.
    const size_t uFrame = std::string(vJpeg.begin(), vJpeg.end()).find("\xFF\xC0");
    ASSERT_NE(uFrame, std::string::npos);
    for (size_t uAt : {uFrame + 5, uFrame + 7})
    {
        vJpeg[uAt] = 0x40;  // 16384, big-endian
        vJpeg[uAt + 1] = 0;
    }
    // A one-pixel PNG whose header claims more.
    std::vector<uint8_t> vPng = EncodePngFromBgra(1, 1, MakeBgra(1, 1, Sample));
    // The PNG header's width and height are 4-byte big-endian values at offsets 16 and 20. Setting
    // their lower three bytes to 0, 0x40, 0 claims 16384 for each.
    for (size_t uAt : {16, 20})
    {
        vPng[uAt + 1] = 0;
        vPng[uAt + 2] = 0x40;
        vPng[uAt + 3] = 0;
    }
    // The header chunk's CRC covers its 4-byte type and 13 data bytes starting at offset 12. It is
    // rewritten big-endian at offset 29 so that the file still passes the check.
    const uLong uCrc = crc32(0, vPng.data() + 12, 17);  // type and fields of the header chunk
    for (int i = 0; i < 4; ++i)
        vPng[29 + i] = static_cast<uint8_t>(uCrc >> (24 - 8 * i));

    for (bool bPng : {true, false})
    {
        SCOPED_TRACE(bPng ? "png" : "jpeg");
        m_sandbox.ClearLog();
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        bool bOk = true;
        Decode(bPng ? vPng : vJpeg, bPng, bOk);
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        EXPECT_FALSE(bOk);
        // A 16384 × 16384 BGRA image would take 1 GiB. The peak resident size, counted in KiB,
        // must grow by less than 256 MiB, so the decode has to fail before allocating the pixels.
        EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256L * 1024) << "peak resident KiB grew";
        EXPECT_TRUE(m_sandbox.LogContains(bPng ? "Error: Error during read_image"
                                               : "Error: JPEG code has signaled an error. File assets/test.jpg"));
    }
}

TEST_F(ImageCodecTest, DecodersRefuseSidesAboveTheLimit)
{
    // One row of 16385 pixels, one past the 16384 limit.
    const std::vector<uint8_t> vRow(16385 * 4, 255);
    bool bOk = true;
    Decode(EncodePng(16385, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, vRow), true, bOk);
    EXPECT_FALSE(bOk);
    Decode(EncodeJpeg(1, 16385, 1, std::vector<uint8_t>(16385, 9)), false, bOk);
    EXPECT_FALSE(bOk);
    // Exactly 16384 is accepted. bOk is reused, so this call must set it back to true.
    Decode(EncodePng(16384, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, vRow), true, bOk);
    EXPECT_TRUE(bOk);
}

TEST_F(ImageCodecTest, JpegDecodesColourAndGreyToOpaqueBgra)
{
    // 16x8: left half red, right half blue; flat blocks survive quality 100 closely.
    std::vector<uint8_t> vRgb;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            vRgb.insert(vRgb.end(), x < 8 ? std::initializer_list<uint8_t>{230, 20, 20}
                                          : std::initializer_list<uint8_t>{20, 20, 230});
    bool bOk = false;
    bV_Image image = Decode(EncodeJpeg(16, 8, 3, vRgb), false, bOk);
    ASSERT_TRUE(bOk);
    ASSERT_EQ(image.iWidth, 16);
    ASSERT_EQ(image.iHeight, 8);
    const uint32_t uLeft = PixelAt(image, 2, 4);
    const uint32_t uRight = PixelAt(image, 13, 4);
    // JPEG has no alpha, so every decoded pixel is opaque. The colour channels need only be within
    // 6 of the encoded values.
    EXPECT_EQ(Channel(uLeft, 24), 255);
    EXPECT_NEAR(Channel(uLeft, 16), 230, 6);
    EXPECT_NEAR(Channel(uLeft, 0), 20, 6);
    EXPECT_NEAR(Channel(uRight, 16), 20, 6);
    EXPECT_NEAR(Channel(uRight, 0), 230, 6);

    image = Decode(EncodeJpeg(8, 8, 1, std::vector<uint8_t>(64, 77)), false, bOk);
    ASSERT_TRUE(bOk);
    const uint32_t uGrey = PixelAt(image, 3, 3);
    // A grey sample of 77 spreads to equal red, green and blue with alpha 255.
    EXPECT_EQ(uGrey, 0xFF000000u | 77u << 16 | 77u << 8 | 77u);
}

TEST_F(ImageCodecTest, JpegErrorsAreCaughtAndLogged)
{
    // A damaged header, a four-component image and PNG bytes each fail with the same caught and
    // logged JPEG error.
    const std::vector<std::vector<uint8_t>> vCases = {
        {0xFF, 0xD8, 0xFF, 0x00, 1, 2, 3},                              // damaged header
        EncodeJpeg(8, 8, 4, std::vector<uint8_t>(256, 40)),             // CMYK cannot become RGB
        std::vector<uint8_t>(EncodePngFromBgra(2, 2, MakeBgra(2, 2, Sample))),  // not a JPEG at all
    };
    for (size_t i = 0; i < vCases.size(); ++i)
    {
        m_sandbox.ClearLog();
        bool bOk = true;
        Decode(vCases[i], false, bOk);
        EXPECT_FALSE(bOk) << "case " << i;
        EXPECT_TRUE(m_sandbox.LogContains("Error: JPEG code has signaled an error. File assets/test.jpg")) << i;
    }
}

namespace
{
// Reads a JPEG file's size, pixels (BGRA) and its two quantisation tables.
struct DecodedJpeg
{
    bV_Image image;
    std::vector<unsigned> vLuminance;
    std::vector<unsigned> vChrominance;
};

// Reads the header with libjpeg directly to copy quantisation tables 0 and 1, then decodes the
// pixels with DecodeJpeg.
DecodedJpeg ReadBack(const std::string& sPath)
{
    DecodedJpeg result;
    const std::vector<uint8_t> vBytes = ReadFileBytes(sPath);
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, vBytes.data(), vBytes.size());
    // TRUE makes libjpeg require an image, not just tables, so both table pointers are set once it
    // returns.
    jpeg_read_header(&info, TRUE);
    // The library keeps the tables in natural (row by row) order.
    for (int i = 0; i < DCTSIZE2; ++i)
    {
        result.vLuminance.push_back(info.quant_tbl_ptrs[0]->quantval[i]);
        result.vChrominance.push_back(info.quant_tbl_ptrs[1]->quantval[i]);
    }
    jpeg_destroy_decompress(&info);
    result.image.sPath = sPath;
    DecodeJpeg(vBytes.data(), vBytes.size(), result.image);
    return result;
}

unsigned Scaled(unsigned uValue)
{
    // Scales a table entry to 6 percent, rounding to nearest with a floor of 1: 16 gives 1, 99
    // gives 6 and 121 gives 7. Quality 97 corresponds to 6 percent under libjpeg's 200 - 2 ×
    // quality scaling.
    return std::max(1u, (uValue * 6 + 50) / 100);
}
}  // namespace

TEST_F(ImageCodecTest, JpegWriterWritesQuality97TablesAndRgbFromBgra)
{
    // An opaque left half and right half, differing in their red and blue bytes, show whether the
    // writer reads BGRA in the right order.
    const std::vector<uint8_t> vBgra = MakeBgra(16, 16, [](int x, int) { return x < 8 ? 0xFFE01010u : 0xFF1010E0u; });
    const std::string sPath = m_sandbox.GetRoot() + "/shot.jpg";
    ASSERT_TRUE(WriteJpegFile(vBgra.data(), 16, 16, sPath));
    const DecodedJpeg decoded = ReadBack(sPath);
    ASSERT_EQ(decoded.image.iWidth, 16);
    ASSERT_EQ(decoded.image.iHeight, 16);
    // Red stays red: the writer turns the blue, green, red bytes into RGB samples.
    EXPECT_NEAR(Channel(PixelAt(decoded.image, 3, 8), 16), 0xE0, 4);
    EXPECT_NEAR(Channel(PixelAt(decoded.image, 3, 8), 0), 0x10, 4);
    EXPECT_NEAR(Channel(PixelAt(decoded.image, 12, 8), 0), 0xE0, 4);
    // The example tables of the JPEG standard, scaled to 6 percent.
    const unsigned aLuminance[64] = {
        16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
        14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
        18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
        49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
    const unsigned aChrominance[64] = {
        17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
        24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
        99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
        99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
    // Only the luminance size is asserted; the loop below reads both tables.
    ASSERT_EQ(decoded.vLuminance.size(), 64u);
    for (int i = 0; i < 64; ++i)
    {
        EXPECT_EQ(decoded.vLuminance[i], Scaled(aLuminance[i])) << "luminance " << i;
        EXPECT_EQ(decoded.vChrominance[i], Scaled(aChrominance[i])) << "chrominance " << i;
    }
}

TEST_F(ImageCodecTest, FailedJpegWriteLeavesNoFileAndReturnsFalse)
{
    // A noisy 256 × 256 image compresses to far more than 1000 bytes, so the size limit below is
    // sure to be hit.
    const std::vector<uint8_t> vBgra = MakeBgra(256, 256, [](int x, int y) { return 0xFF000000u | (x * 7919u + y * 104729u) % 0xFFFFFFu; });
    // A folder that does not exist makes the write fail before any data is written.
    EXPECT_FALSE(WriteJpegFile(vBgra.data(), 256, 256, m_sandbox.GetRoot() + "/missing/shot.jpg"));

    // A full disk: the process may write no more than 1000 bytes to any file.
    const std::string sPath = m_sandbox.GetRoot() + "/full.jpg";
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Exceeding RLIMIT_FSIZE raises SIGXFSZ, which would end the process. Ignoring it turns the
    // over-limit write into a failed write instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool bWritten = WriteJpegFile(vBgra.data(), 256, 256, sPath);
    // The limit and the handler are restored before the expectations run, so a failed expectation
    // cannot leave them in place.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(bWritten);
    // The partly written file must be gone as well as the write reported failed.
    EXPECT_FALSE(std::filesystem::exists(sPath));
}
