#pragma once

#include <cstdint>
#include <string>

// The decoder behind a video object: opens a video resource, hands out its pictures
// one by one as 32-bit pixels and seeks by picture number. A video resource res is
// the colour video res + ".ogg", with optional alpha from res + ".zalpha" or, when
// that is absent, res + ".oggalpha".
class bV_VideoImpl
{
public:
    virtual ~bV_VideoImpl();

    // True when a decoder stands and pictures can be asked for.
    virtual bool Open(const std::string& sRes) = 0;
    virtual void Close() = 0;
    // Consumes the next picture without converting it.
    virtual bool SkipFrame() = 0;
    // The next decoded picture will be picture n (0 = the first).
    virtual void Seek(int iPicture) = 0;
    // Decodes the next picture; false at the end of the video.
    virtual bool DecodeFrame() = 0;
    // The current picture into pBuffer: GetWidth x GetHeight pixels of 4 bytes, memory
    // order blue, green, red, alpha, not premultiplied. Fully transparent pixels are not
    // written, so the caller passes a zeroed buffer.
    virtual void GetFrameRGBA(uint8_t* pBuffer) = 0;
    virtual float GetFPS() = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
};
