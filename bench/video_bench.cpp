// A 640 x 480 Theora video at 30 pictures per second, played the way a video object
// plays it: each picture decoded, converted to 32-bit pixels and uploaded as a new
// texture, with and without a .zalpha alpha plane; and the cost of a dropped picture
// (skipped: decoded as a reference, not converted or uploaded). The "fps" counter is
// the pictures per second one core achieves, "realtime" that over the video's own rate.
// Last, a video object playing it through one second of game frames.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/texture/bV_Texture.h"
#include "platform/video/bV_VideoFrame.h"
#include "platform/video/bV_VideoImpl_Ogg.h"
#include "scene/video/bV_Video.h"
#include "support/BenchDevices.h"
#include "support/BenchFolder.h"

namespace
{
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kRate = 30;
constexpr int kSeconds = 4;

// A moving soft-edged disc, so the alpha plane compresses like a real matte.
std::vector<uint8_t> ZAlphaFile()
{
    std::vector<uint8_t> vFile;
    std::vector<uint8_t> vPlane(static_cast<size_t>(kWidth) * kHeight);
    for (int f = 0; f < kRate * kSeconds; ++f)
    {
        const int cx = 100 + f * 3;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const int d2 = (x - cx) * (x - cx) + (y - 240) * (y - 240);
                vPlane[static_cast<size_t>(y) * kWidth + x] = d2 < 150 * 150 ? 255 : d2 < 170 * 170 ? 128 : 0;
            }
        uLongf uLength = compressBound(static_cast<uLong>(vPlane.size()));
        std::vector<uint8_t> vBlock(uLength);
        compress(vBlock.data(), &uLength, vPlane.data(), static_cast<uLong>(vPlane.size()));
        for (int i = 0; i < 4; ++i)
            vFile.push_back(static_cast<uint8_t>(uLength >> (8 * i)));
        vFile.insert(vFile.end(), vBlock.begin(), vBlock.begin() + static_cast<long>(uLength));
    }
    return vFile;
}

// A working folder with assets/bench.ogg (ffmpeg's moving test picture) and, when
// asked, assets/bench.zalpha, and a file manager serving them.
class VideoFolder
{
public:
    explicit VideoFolder(bool bAlpha)
    {
        if (bAlpha)
            m_folder.Write("assets/bench.zalpha", ZAlphaFile());
        m_folder.PathOf("assets/bench.ogg"); // its folder, for ffmpeg to write into
        m_folder.Enter();
        const std::string sCommand = "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=" +
                                     std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                                     ":rate=" + std::to_string(kRate) + ":duration=" + std::to_string(kSeconds) +
                                     " -an -c:v libtheora -q:v 7 assets/bench.ogg";
        m_bReady = std::system(sCommand.c_str()) == 0;
    }

    bool IsReady() const { return m_bReady; }

private:
    BenchFolder m_folder;
    bool m_bReady = false;
};

void Report(benchmark::State& state, double dSeconds)
{
    const double dFps = dSeconds > 0.0 ? static_cast<double>(state.iterations()) / dSeconds : 0.0;
    state.counters["fps"] = dFps;
    state.counters["realtime"] = dFps / kRate;
}

// One iteration is one picture; the video starts again at its end.
void PlayPictures(benchmark::State& state, bV_TextureDevice* pDevice, bool bAlpha, bool bUpload)
{
    VideoFolder folder(bAlpha);
    bV_VideoImpl_Ogg video("bench");
    if (!folder.IsReady() || !video.Open("assets/bench"))
    {
        state.SkipWithError("no bench video (ffmpeg with libtheora is needed)");
        return;
    }
    const ScopedTextureDevice textures(pDevice);
    bV_VideoFrame frame;
    std::shared_ptr<bV_Texture> pTexture;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        const bool bPicture = bUpload ? frame.UploadNext(video, "bench_tex", pTexture) : video.SkipFrame();
        if (!bPicture)
        {
            video.Seek(0);
            bUpload ? frame.UploadNext(video, "bench_tex", pTexture) : video.SkipFrame();
        }
        benchmark::DoNotOptimize(pTexture.get());
    }
    Report(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

void PlayOnGl(benchmark::State& state, bool bAlpha)
{
    GlWindow window;
    if (window.Open(state, "video bench", 320, 240))
        PlayPictures(state, window.Device(), bAlpha, true);
}
}  // namespace

// Decode, convert and copy into a texture of the recording device (no GL driver).
static void BM_Video640_DecodeConvert(benchmark::State& state)
{
    const auto pDevice = MakeRecordingDevice();
    PlayPictures(state, pDevice.get(), state.range(0) != 0, true);
}
BENCHMARK(BM_Video640_DecodeConvert)->ArgName("zalpha")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same with the upload to a GL texture.
static void BM_Video640_Upload_Gl(benchmark::State& state)
{
    PlayOnGl(state, state.range(0) != 0);
}
BENCHMARK(BM_Video640_Upload_Gl)->ArgName("zalpha")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A dropped picture: what catching up costs per picture.
static void BM_Video640_Skip(benchmark::State& state)
{
    PlayPictures(state, nullptr, state.range(0) != 0, false);
}
BENCHMARK(BM_Video640_Skip)->ArgName("zalpha")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One second of game updates of a looping video object at 60 frames per second
// (range 1), or at 20 when every frame takes the longest time the engine allows,
// three frame times (range 3): the pictures due that the object could not show in
// time are dropped. "core" is the share of a core that playing takes; "worst_ms"
// the slowest update.
static void BM_VideoObject640_GameSecond(benchmark::State& state)
{
    const auto pDevice = MakeRecordingDevice();
    VideoFolder folder(false);
    const ScopedTextureDevice textures(pDevice.get());
    {
        bV_Video video;
        bV_DataTable properties;
        properties.SetString("name", "bench");
        properties.SetString("res", "assets/bench");
        properties.SetBool("looped", true);
        properties.SetBool("playing", true);
        video.SetProperties(properties);
        video.LoadGraphic();
        if (!folder.IsReady() || !video.HasDecoder())
            state.SkipWithError("no bench video (ffmpeg with libtheora is needed)");
        const int iFrames = static_cast<int>(state.range(0));
        const float fDt = static_cast<float>(iFrames) / 60.0f;
        const bV_FrameInfo frame(fDt, fDt, 0.0f);
        double dWorst = 0.0;
        double dTotal = 0.0;
        for (auto _ : state)
            for (int i = 0; i < 60 / iFrames; ++i)
            {
                const auto start = std::chrono::steady_clock::now();
                video.Update(frame);
                const double dUpdate = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                dWorst = std::max(dWorst, dUpdate);
                dTotal += dUpdate;
            }
        const double dSeconds = static_cast<double>(state.iterations());
        state.counters["core"] = dSeconds > 0.0 ? dTotal / dSeconds : 0.0;
        state.counters["worst_ms"] = dWorst * 1000.0;
    }
}
BENCHMARK(BM_VideoObject640_GameSecond)->ArgName("frames")->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);
