// Texture upload of a 1024 x 1024 PNG: the decode alone (and that of a JPEG of the same
// size), and the whole load of a file texture (read, decode, device texture, copy, hit
// mask) on the recording device and, when a display is available, on the GL device.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <jpeglib.h>

#include "core/files/bV_FileManager.h"
#include "host/gpu/gl/gl_device.h"
#include "host/gpu/recording/recording_device.h"
#include "host/window.h"
#include "platform/texture/bV_FileTexture.h"
#include "platform/texture/bV_Image.h"

namespace
{
constexpr int kSide = 1024;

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
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x ^ y);
            p[3] = ((x / 64 + y / 64) % 3 == 0) ? 0 : 255;
        }
    std::vector<uint8_t> vPng;
    png_structp pPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop pInfo = png_create_info_struct(pPng);
    if (setjmp(png_jmpbuf(pPng)))
    {
        png_destroy_write_struct(&pPng, &pInfo);
        return {};
    }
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
    jpeg_mem_dest(&info, &pBuffer, &uSize);
    info.image_width = kSide;
    info.image_height = kSide;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW pRow = &vRgb[static_cast<size_t>(info.next_scanline) * kSide * 3];
        jpeg_write_scanlines(&info, &pRow, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> vJpeg(pBuffer, pBuffer + uSize);
    jpeg_destroy_compress(&info);
    std::free(pBuffer);
    return vJpeg;
}

const std::vector<uint8_t>& Jpeg()
{
    static const std::vector<uint8_t> vJpeg = MakeJpeg();
    return vJpeg;
}

// A working folder holding assets/bench.png and a file manager serving it.
class AssetFolder
{
public:
    AssetFolder()
        : m_root(std::filesystem::temp_directory_path() / ("bv_texture_bench_" + std::to_string(getpid()))),
          m_previous(std::filesystem::current_path())
    {
        std::filesystem::create_directories(m_root / "assets");
        std::ofstream(m_root / "assets" / "bench.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(Png().data()), static_cast<std::streamsize>(Png().size()));
        std::filesystem::current_path(m_root);
        m_files.Init();
    }
    ~AssetFolder()
    {
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_root);
    }

private:
    std::filesystem::path m_root;
    std::filesystem::path m_previous;
    bV_FileManager m_files;
};

void LoadTextures(benchmark::State& state, bV_TextureDevice* pDevice)
{
    AssetFolder folder;
    SetTextureDevice(pDevice);
    for (auto _ : state)
    {
        bV_Texture_Impl texture;
        if (!texture.Load("assets/bench"))
        {
            state.SkipWithError("the texture did not load");
            break;
        }
        benchmark::DoNotOptimize(texture.GetDeviceTexture(0).get());
    }
    SetTextureDevice(nullptr);
    state.SetBytesProcessed(state.iterations() * int64_t{kSide} * kSide * 4);
}
}  // namespace

static void BM_DecodePng1024(benchmark::State& state)
{
    for (auto _ : state)
    {
        bV_Image image;
        benchmark::DoNotOptimize(DecodePng(Png().data(), Png().size(), image));
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kSide} * kSide * 4);
}
BENCHMARK(BM_DecodePng1024)->Unit(benchmark::kMillisecond);

static void BM_DecodeJpeg1024(benchmark::State& state)
{
    for (auto _ : state)
    {
        bV_Image image;
        benchmark::DoNotOptimize(DecodeJpeg(Jpeg().data(), Jpeg().size(), image));
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kSide} * kSide * 4);
}
BENCHMARK(BM_DecodeJpeg1024)->Unit(benchmark::kMillisecond);

static void BM_UploadPng1024_Recording(benchmark::State& state)
{
    bvhost::gpu::PresentParams params;
    params.width = 64;
    params.height = 64;
    std::unique_ptr<bvhost::gpu::RecordingDevice> pDevice = bvhost::gpu::CreateRecordingDevice(params);
    LoadTextures(state, pDevice.get());
}
BENCHMARK(BM_UploadPng1024_Recording)->Unit(benchmark::kMillisecond);

static void BM_UploadPng1024_Gl(benchmark::State& state)
{
    bvhost::Window window;
    bvhost::WindowSpec spec;
    spec.sTitle = "texture bench";
    spec.iWidth = 320;
    spec.iHeight = 240;
    bvhost::gpu::PresentParams params;
    params.width = spec.iWidth;
    params.height = spec.iHeight;
    std::unique_ptr<bvhost::gpu::Device> pDevice;
    if (!window.Create(spec) || bvhost::gpu::Failed(bvhost::gpu::CreateGlDevice(window, params, pDevice)))
    {
        state.SkipWithError("no display for a GL device (run under xvfb-run)");
        for (auto _ : state)
        {
        }
        return;
    }
    LoadTextures(state, pDevice.get());
}
BENCHMARK(BM_UploadPng1024_Gl)->Unit(benchmark::kMillisecond);
