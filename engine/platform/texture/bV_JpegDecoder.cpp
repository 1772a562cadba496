#include <cstring>

#include "core/log/bV_Log.h"
#include "platform/texture/bV_Image.h"
#include "platform/texture/bV_JpegError.h"

namespace
{
enum class JpegStep
{
    Ok,
    Failed,      // the library signalled an error
    NotRgb,      // the output is not three components
    BadSize,     // empty or absurd dimensions
};

// Creates the decompressor, reads the header and starts decompression. Runs under its own jump target and
// holds only plain data, so the library's long jump skips no destructor.
JpegStep StartJpeg(jpeg_decompress_struct* pInfo, bV_JpegError* pError, const uint8_t* pBytes, size_t uSize)
{
    if (setjmp(pError->jump))
        return JpegStep::Failed;
    jpeg_create_decompress(pInfo);
    jpeg_mem_src(pInfo, pBytes, static_cast<unsigned long>(uSize));
    jpeg_read_header(pInfo, TRUE);
    if (pInfo->image_width == 0 || pInfo->image_height == 0 || pInfo->image_width > kMaxImageSide ||
        pInfo->image_height > kMaxImageSide)
        return JpegStep::BadSize;
    pInfo->out_color_space = JCS_RGB;
    jpeg_start_decompress(pInfo);
    return pInfo->output_components == 3 ? JpegStep::Ok : JpegStep::NotRgb;
}

// Decodes every scanline into pRgb (width * 3 bytes per row) and finishes.
bool ReadJpegRows(jpeg_decompress_struct* pInfo, bV_JpegError* pError, uint8_t* pRgb)
{
    if (setjmp(pError->jump))
        return false;
    const size_t uStride = static_cast<size_t>(pInfo->output_width) * 3;
    while (pInfo->output_scanline < pInfo->output_height)
    {
        JSAMPROW pRow = pRgb + uStride * pInfo->output_scanline;
        jpeg_read_scanlines(pInfo, &pRow, 1);
    }
    jpeg_finish_decompress(pInfo);
    return true;
}

class JpegDecompressor
{
public:
    JpegDecompressor() { m_info.err = InstallJpegError(m_error); }
    // Safe also when creation failed: the library frees only what it allocated.
    ~JpegDecompressor() { jpeg_destroy_decompress(&m_info); }

    jpeg_decompress_struct m_info{};
    bV_JpegError m_error{};
};

void RgbToBgra(const std::vector<uint8_t>& vRgb, std::vector<uint8_t>& vBgra)
{
    const size_t uPixels = vRgb.size() / 3;
    vBgra.resize(uPixels * 4);
    for (size_t i = 0; i < uPixels; ++i)
    {
        vBgra[i * 4 + 0] = vRgb[i * 3 + 2];
        vBgra[i * 4 + 1] = vRgb[i * 3 + 1];
        vBgra[i * 4 + 2] = vRgb[i * 3 + 0];
        vBgra[i * 4 + 3] = 255;
    }
}
}  // namespace

bool DecodeJpeg(const uint8_t* pBytes, size_t uSize, bV_Image& rImage)
{
    const char* sPath = rImage.sPath.c_str();
    if (!pBytes || uSize == 0)
    {
        Log("Error: JPEG code has signaled an error. File %s", sPath);
        return false;
    }
    JpegDecompressor decompressor;
    switch (StartJpeg(&decompressor.m_info, &decompressor.m_error, pBytes, uSize))
    {
    case JpegStep::Ok:
        break;
    case JpegStep::NotRgb:
        Log("Error: JPEG image is not 24 bit format. File %s", sPath);
        return false;
    case JpegStep::BadSize:
        Log("Error: JPEG image size %u x %u is not supported. File %s", decompressor.m_info.image_width,
            decompressor.m_info.image_height, sPath);
        return false;
    case JpegStep::Failed:
        Log("Error: JPEG code has signaled an error. File %s", sPath);
        return false;
    }
    const int iWidth = static_cast<int>(decompressor.m_info.output_width);
    const int iHeight = static_cast<int>(decompressor.m_info.output_height);
    std::vector<uint8_t> vRgb(static_cast<size_t>(iWidth) * iHeight * 3);
    if (!ReadJpegRows(&decompressor.m_info, &decompressor.m_error, vRgb.data()))
    {
        Log("Error: JPEG code has signaled an error. File %s", sPath);
        return false;
    }
    RgbToBgra(vRgb, rImage.vPixels);
    rImage.iWidth = iWidth;
    rImage.iHeight = iHeight;
    return true;
}
