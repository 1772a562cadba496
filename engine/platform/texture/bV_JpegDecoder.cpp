#include <algorithm>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "core/log/bV_Log.h"
#include "platform/texture/bV_Image.h"
#include "platform/texture/bV_JpegError.h"

namespace
{
constexpr size_t kReservePerFileByte = 64;
constexpr size_t kReserveAlways = 1 << 20;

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

// Decodes every scanline, appending each as blue, green, red, 255 to *pBgra, and
// finishes. The picture grows with the rows that really decode: a damaged file
// may claim far more than it holds.
bool ReadJpegRows(jpeg_decompress_struct* pInfo, bV_JpegError* pError, uint8_t* pRgbRow, std::vector<uint8_t>* pBgra)
{
    if (setjmp(pError->jump))
        return false;
    const size_t uWidth = pInfo->output_width;
    while (pInfo->output_scanline < pInfo->output_height)
    {
        JSAMPROW pRow = pRgbRow;
        if (jpeg_read_scanlines(pInfo, &pRow, 1) != 1)
            return false;
        const size_t uStart = pBgra->size();
        pBgra->resize(uStart + uWidth * 4);
        uint8_t* pOut = pBgra->data() + uStart;
        for (size_t x = 0; x < uWidth; ++x)
        {
            pOut[x * 4 + 0] = pRgbRow[x * 3 + 2];
            pOut[x * 4 + 1] = pRgbRow[x * 3 + 1];
            pOut[x * 4 + 2] = pRgbRow[x * 3 + 0];
            pOut[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(pInfo);
    return true;
}

// libjpeg reports damaged data (a file that ends early, corrupt entropy data) as a
// warning and decodes on, filling what is missing with grey: here a warning fails
// the decode. An unknown JFIF revision in the header leaves the pixels whole.
void FailOnWarning(j_common_ptr pInfo, int iLevel)
{
    if (iLevel < 0 && pInfo->err->msg_code != JWRN_JFIF_MAJOR)
        pInfo->err->error_exit(pInfo);
}

class JpegDecompressor
{
public:
    JpegDecompressor()
    {
        m_info.err = InstallJpegError(m_error);
        m_info.err->emit_message = FailOnWarning;
    }
    // Safe also when creation failed: the library frees only what it allocated.
    ~JpegDecompressor() { jpeg_destroy_decompress(&m_info); }

    jpeg_decompress_struct m_info{};
    bV_JpegError m_error{};
};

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
    std::vector<uint8_t> vRgbRow(static_cast<size_t>(iWidth) * 3);
    // Room for the whole picture is taken at once where the file is large enough to
    // be likely to fill it; a small file claiming a huge picture grows row by row.
    std::vector<uint8_t> vBgra;
    vBgra.reserve(std::min(static_cast<size_t>(iWidth) * iHeight * 4, uSize * kReservePerFileByte + kReserveAlways));
    if (!ReadJpegRows(&decompressor.m_info, &decompressor.m_error, vRgbRow.data(), &vBgra))
    {
        Log("Error: JPEG code has signaled an error. File %s", sPath);
        return false;
    }
    rImage.vPixels = std::move(vBgra);
    rImage.iWidth = iWidth;
    rImage.iHeight = iHeight;
    return true;
}
