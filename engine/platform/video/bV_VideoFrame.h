#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class bV_Texture;
class bV_VideoImpl;

// Puts a video's pictures on the device: each picture is decoded, converted into a
// zeroed pixel buffer (transparent pixels stay transparent black) and uploaded as a
// generated texture of its own. The buffer is kept between pictures.
class bV_VideoFrame
{
public:
    // Decodes the next picture and makes rTexture a new texture named sName holding
    // it. False, with rTexture unchanged, when the video has no further picture. When
    // the device refuses the texture, rTexture is left empty; the picture is consumed
    // all the same, so the caller stays in step with the video.
    bool UploadNext(bV_VideoImpl& rVideo, const std::string& sName, std::shared_ptr<bV_Texture>& rTexture);

private:
    std::vector<uint32_t> m_vPixels;
};
