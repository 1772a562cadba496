#include "platform/texture/bV_JpegWriter.h"

#include <cstdio>
#include <vector>

#include "platform/texture/bV_JpegError.h"

namespace
{
// The standard's example tables (luminance and chrominance), in natural order.
constexpr unsigned int kLuminance[DCTSIZE2] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};

constexpr unsigned int kChrominance[DCTSIZE2] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
    24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// Percentage the tables are scaled by: what the library uses for quality 97.
constexpr int kTableScale = 6;

// Creates the compressor and compresses the whole picture. Runs under its own jump target and holds only plain
// data, so a library error skips no destructor.
bool Compress(jpeg_compress_struct* pInfo, bV_JpegError* pError, FILE* pFile, const uint8_t* pPixels,
              int iWidth, int iHeight, uint8_t* pRow)
{
    if (setjmp(pError->jump))
        return false;
    jpeg_create_compress(pInfo);
    jpeg_stdio_dest(pInfo, pFile);
    pInfo->image_width = static_cast<JDIMENSION>(iWidth);
    pInfo->image_height = static_cast<JDIMENSION>(iHeight);
    pInfo->input_components = 3;
    pInfo->in_color_space = JCS_RGB;
    jpeg_set_defaults(pInfo);
    jpeg_add_quant_table(pInfo, 0, kLuminance, kTableScale, FALSE);
    jpeg_add_quant_table(pInfo, 1, kChrominance, kTableScale, FALSE);
    jpeg_start_compress(pInfo, TRUE);
    const size_t uStride = static_cast<size_t>(iWidth) * 4;
    while (pInfo->next_scanline < pInfo->image_height)
    {
        const uint8_t* pSource = pPixels + uStride * pInfo->next_scanline;
        for (int x = 0; x < iWidth; ++x)
        {
            pRow[x * 3 + 0] = pSource[x * 4 + 2];
            pRow[x * 3 + 1] = pSource[x * 4 + 1];
            pRow[x * 3 + 2] = pSource[x * 4 + 0];
        }
        JSAMPROW pSample = pRow;
        jpeg_write_scanlines(pInfo, &pSample, 1);
    }
    jpeg_finish_compress(pInfo);
    return true;
}
}  // namespace

bool WriteJpegFile(const uint8_t* pPixels, int iWidth, int iHeight, const std::string& sPath)
{
    if (!pPixels || iWidth <= 0 || iHeight <= 0)
        return false;
    FILE* pFile = std::fopen(sPath.c_str(), "wb");
    if (!pFile)
        return false;
    std::vector<uint8_t> vRow(static_cast<size_t>(iWidth) * 3);
    bV_JpegError error{};
    jpeg_compress_struct info{};
    info.err = InstallJpegError(error);
    bool bOk = Compress(&info, &error, pFile, pPixels, iWidth, iHeight, vRow.data());
    jpeg_destroy_compress(&info);
    // A full disk may only show when the last buffered bytes are flushed.
    bOk = bOk && std::fflush(pFile) == 0 && !std::ferror(pFile);
    bOk = (std::fclose(pFile) == 0) && bOk;
    if (!bOk)
        std::remove(sPath.c_str());
    return bOk;
}
