#pragma once

#include <memory>
#include <string>

#include "platform/video/bV_VideoImpl.h"

class bV_VideoDecoder;

// Ogg Theora videos through libogg and libtheora, with .zalpha or .oggalpha alpha.
// Without a decoder (before Open, after Close, or when Open failed) every operation
// answers false, 0 or nothing.
class bV_VideoImpl_Ogg : public bV_VideoImpl
{
public:
    // sOwnerName names the video object in error lines.
    explicit bV_VideoImpl_Ogg(std::string sOwnerName);
    ~bV_VideoImpl_Ogg() override;

    bV_VideoImpl_Ogg(const bV_VideoImpl_Ogg&) = delete;
    bV_VideoImpl_Ogg& operator=(const bV_VideoImpl_Ogg&) = delete;

    // No decoder, with an error line, when res + ".ogg" is missing, is not a Theora
    // video, has no usable frame rate (0, or not finite) or a picture larger than the
    // texture device takes (at most 4096 on a side). Streams beside the Theora one
    // (a sound track) are passed over.
    bool Open(const std::string& sRes) override;
    void Close() override;
    bool SkipFrame() override;
    void Seek(int iPicture) override;
    bool DecodeFrame() override;
    void GetFrameRGBA(uint8_t* pBuffer) override;
    float GetFPS() override;
    int GetWidth() override;
    int GetHeight() override;

private:
    std::string m_sOwnerName;
    std::unique_ptr<bV_VideoDecoder> m_pDecoder;
};
