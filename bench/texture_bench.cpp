// Texture upload of a 1024 x 1024 PNG: the decode alone (and that of a JPEG of the same
// size), and the whole load of a file texture (read, decode, device texture, copy, hit
// mask) on the recording device and, when a display is available, on the GL device.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "platform/texture/bV_FileTexture.h"
#include "platform/texture/bV_Image.h"
#include "support/BenchDevices.h"
#include "support/BenchFolder.h"

namespace
{
// Side of both test pictures; byte counts are reported as kSide * kSide * 4, which is 4 MiB at
// 1024.
constexpr int kSide = 1024;

// libpng's write callback: appends each chunk of encoded bytes to the vector given as the io
// pointer in png_set_write_fn.
void Append(png_structp pPng, png_bytep pData, png_size_t uLength)
{
    auto* pOut = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(pPng));
    pOut->insert(pOut->end(), pData, pData + uLength);
}

// A picture with smooth colour and a varying alpha, so compression and the hit
// mask both have work like a real sprite sheet.
std::vector<uint8_t> MakePng()
{
    std::vector<uint8_t> vRgba(static_cast<size_t>(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            uint8_t* p = &vRgba[(static_cast<size_t>(y) * kSide + x) * 4];
            // The casts keep the low byte, so the colours repeat every 256 pixels; blue is x ^ y.
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x ^ y);
            // Alpha is 0 or 255 in 64-pixel squares: a square is clear when its column plus row
            // index is a multiple of 3, e.g. x 0..63 with y 192..255 (0 + 3).
            p[3] = ((x / 64 + y / 64) % 3 == 0) ? 0 : 255;
        }
    std::vector<uint8_t> vPng;
    png_structp pPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop pInfo = png_create_info_struct(pPng);
    // libpng errors longjmp back here; the structures are then freed and an empty vector is
    // returned.
    if (setjmp(png_jmpbuf(pPng)))
    {
        png_destroy_write_struct(&pPng, &pInfo);
        return {};
    }
    // Encoded bytes go into vPng through Append, so no file is written; no flush function is
    // given.
    png_set_write_fn(pPng, &vPng, Append, nullptr);
    png_set_IHDR(pPng, pInfo, kSide, kSide, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(pPng, pInfo);
    for (int y = 0; y < kSide; ++y)
        png_write_row(pPng, &vRgba[static_cast<size_t>(y) * kSide * 4]);
    png_write_end(pPng, nullptr);
    png_destroy_write_struct(&pPng, &pInfo);
    return vPng;
}

const std::vector<uint8_t>& Png()
{
    // Encoded once on the first call and kept for the process, so the encoding stays outside every
    // timed loop.
    static const std::vector<uint8_t> vPng = MakePng();
    return vPng;
}

// A photo-like JPEG: smooth colour with some grain, quality 90.
std::vector<uint8_t> MakeJpeg()
{
    std::vector<uint8_t> vRgb(static_cast<size_t>(kSide) * kSide * 3);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            uint8_t* p = &vRgb[(static_cast<size_t>(y) * kSide + x) * 3];
            // Grain from 0 to 15 is added to each channel; sums above 255 wrap in the uint8_t
            // cast, e.g. x / 4 = 255 plus grain 3 gives 2.
            const int iGrain = static_cast<int>((static_cast<unsigned>(x * 7919 + y * 104729) >> 3) % 16);
            p[0] = static_cast<uint8_t>(x / 4 + iGrain);
            p[1] = static_cast<uint8_t>(y / 4 + iGrain);
            p[2] = static_cast<uint8_t>((x + y) / 8 + iGrain);
        }
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* pBuffer = nullptr;
    unsigned long uSize = 0;
    // libjpeg allocates pBuffer with malloc and sets uSize when compression finishes; the buffer
    // is copied out below and then freed.
    jpeg_mem_dest(&info, &pBuffer, &uSize);
    info.image_width = kSide;
    info.image_height = kSide;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // This has to come after the colour space is set, because jpeg_set_defaults reads
    // in_color_space.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    // next_scanline advances with each row written, which ends the loop after the last row.
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW pRow = &vRgb[static_cast<size_t>(info.next_scanline) * kSide * 3];
        jpeg_write_scanlines(&info, &pRow, 1);
    }
    jpeg_finish_compress(&info);
    // Copied before the buffer is freed, so the returned vector owns its bytes.
    std::vector<uint8_t> vJpeg(pBuffer, pBuffer + uSize);
    jpeg_destroy_compress(&info);
    std::free(pBuffer);
    return vJpeg;
}

const std::vector<uint8_t>& Jpeg()
{
    // Built once, like Png, and kept outside the timed loops.
    static const std::vector<uint8_t> vJpeg = MakeJpeg();
    return vJpeg;
}

// Decodes the file once an iteration.
void Decode(benchmark::State& state, bool (*decode)(const uint8_t*, size_t, bV_Image&),
            const std::vector<uint8_t>& vFile)
{
    for (auto _ : state)
    {
        bV_Image image;
        // DoNotOptimize on the result keeps the decode from being dropped; a failed decode still
        // counts as an iteration.
        benchmark::DoNotOptimize(decode(vFile.data(), vFile.size(), image));
    }
    // The decoded RGBA size, not the file size, so both formats report against the same output.
    state.SetBytesProcessed(state.iterations() * int64_t{kSide} * kSide * 4);
}

// Loads the texture once an iteration from a working folder holding assets/bench.png.
void LoadTextures(benchmark::State& state, bV_TextureDevice* pDevice)
{
    BenchFolder folder;
    // Written under its .png name; the load below names it without the extension.
    folder.Write("assets/bench.png", Png());
    // Entered only after the file is written, so the file manager starts over the finished folder.
    folder.Enter();
    // Declared after the folder, so it is released first; textures go to pDevice only within this
    // scope.
    const ScopedTextureDevice textures(pDevice);
    for (auto _ : state)
    {
        // A new texture each iteration, so every pass reads, decodes and makes its device texture
        // again before it is destroyed.
        bV_Texture_Impl texture;
        if (!texture.Load("assets/bench"))
        {
            state.SkipWithError("the texture did not load");
            // SkipWithError does not leave the loop by itself.
            break;
        }
        benchmark::DoNotOptimize(texture.GetDeviceTexture(0).get());
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kSide} * kSide * 4);
}
}  // namespace

static void BM_DecodePng1024(benchmark::State& state)
{
    Decode(state, DecodePng, Png());
}
BENCHMARK(BM_DecodePng1024)->Unit(benchmark::kMillisecond);

static void BM_DecodeJpeg1024(benchmark::State& state)
{
    Decode(state, DecodeJpeg, Jpeg());
}
BENCHMARK(BM_DecodeJpeg1024)->Unit(benchmark::kMillisecond);

static void BM_UploadPng1024_Recording(benchmark::State& state)
{
    // Calls are recorded without a GL driver, so this measures the path up to the device.
    const auto pDevice = MakeRecordingDevice();
    LoadTextures(state, pDevice.get());
}
BENCHMARK(BM_UploadPng1024_Recording)->Unit(benchmark::kMillisecond);

static void BM_UploadPng1024_Gl(benchmark::State& state)
{
    GlWindow window;
    // Open skips the benchmark itself on failure, so nothing more is needed here.
    if (window.Open(state, "texture bench", 320, 240))
        LoadTextures(state, window.Device());
}
BENCHMARK(BM_UploadPng1024_Gl)->Unit(benchmark::kMillisecond);
