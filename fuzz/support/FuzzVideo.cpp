#include "support/FuzzVideo.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "host/gpu/device.h"
#include "platform/texture/bV_DeviceTexture.h"
#include "platform/video/bV_VideoImpl_Ogg.h"
#include "support/FuzzEngine.h"

namespace
{
// A video may have pictures as large as the device's largest texture, up to 4096 on
// a side; such pictures take seconds each under the sanitizers. The device here takes
// textures of at most 1024 on a side, so the harness stays fast and still reaches the
// refusal of larger pictures.
constexpr int kLargestTexture = 1024;

void LimitTextures()
{
    bvhost::gpu::TextureRules rules;
    rules.maxSize = kLargestTexture;
    GetTextureDevice()->SetTextureRules(rules);
}
} // namespace

void PlayFuzzVideo(const std::string& sRes)
{
    LimitTextures();
    bV_VideoImpl_Ogg video("fuzz");
    if (!video.Open(sRes))
        return;
    std::vector<uint8_t> vPicture(static_cast<size_t>(video.GetWidth()) * video.GetHeight() * 4);
    for (int i = 0; i < 16 && video.DecodeFrame(); ++i)
        video.GetFrameRGBA(vPicture.data());
    video.Seek(2);
    video.SkipFrame();
    if (video.DecodeFrame())
        video.GetFrameRGBA(vPicture.data());
}

void PutFuzzColourVideo(const std::string& sRes)
{
    static const std::vector<uint8_t> s_vColour = FuzzEngine::ReadSourceFile("fuzz/support/colour.ogg");
    if (s_vColour.empty())
        std::abort();
    FuzzEngine::Get().Files().Put(sRes + ".ogg", s_vColour.data(), s_vColour.size());
}
