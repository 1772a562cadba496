#include <png.h>

#include <csetjmp>
#include <cstring>

#include "core/log/bV_Log.h"
#include "platform/texture/bV_Image.h"

namespace
{
constexpr size_t kSignatureSize = 8;
// Deflate turns one byte into at most 1032 (a 258-byte match in two one-bit codes).
constexpr uint64_t kMaxInflation = 1032;

struct PngSource
{
    const uint8_t* pBytes;
    size_t uSize;
    size_t uPos;
};

// Copies the bytes libpng asks for. A file that ends early is an error: libpng must
// never decode memory that was not read.
void ReadFromMemory(png_structp pPng, png_bytep pOut, png_size_t uCount)
{
    auto* pSource = static_cast<PngSource*>(png_get_io_ptr(pPng));
    if (pSource->uSize - pSource->uPos < uCount)
        png_error(pPng, "unexpected end of data");
    std::memcpy(pOut, pSource->pBytes + pSource->uPos, uCount);
    pSource->uPos += uCount;
}

// libpng's own messages go nowhere; the decoder logs its own lines.
void OnPngError(png_structp pPng, png_const_charp)
{
    png_longjmp(pPng, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Each libpng step that may fail runs in a function of its own holding nothing but
// plain data, so that the long jump out of libpng skips no destructor.
bool ReadHeader(png_structp pPng, png_infop pInfo)
{
    if (setjmp(png_jmpbuf(pPng)))
        return false;
    png_read_info(pPng, pInfo);
    return true;
}

bool PrepareBgra(png_structp pPng, png_infop pInfo)
{
    if (setjmp(png_jmpbuf(pPng)))
        return false;
    png_set_bgr(pPng);
    png_set_interlace_handling(pPng);
    png_read_update_info(pPng, pInfo);
    return true;
}

bool ReadRows(png_structp pPng, png_bytepp pRows)
{
    if (setjmp(png_jmpbuf(pPng)))
        return false;
    png_read_image(pPng, pRows);
    return true;
}

class PngReader
{
public:
    PngReader()
    {
        m_pPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
        if (m_pPng)
            m_pInfo = png_create_info_struct(m_pPng);
    }
    ~PngReader() { png_destroy_read_struct(&m_pPng, m_pInfo ? &m_pInfo : nullptr, nullptr); }

    png_structp m_pPng = nullptr;
    png_infop m_pInfo = nullptr;
};
}  // namespace

bool DecodePng(const uint8_t* pBytes, size_t uSize, bV_Image& rImage)
{
    const char* sPath = rImage.sPath.c_str();
    if (!pBytes || uSize < kSignatureSize || png_sig_cmp(pBytes, 0, kSignatureSize) != 0)
    {
        Log("Error: File %s is not recognized as a PNG file", sPath);
        return false;
    }
    PngReader reader;
    if (!reader.m_pPng)
    {
        Log("Error: png_create_read_struct failed");
        return false;
    }
    if (!reader.m_pInfo)
    {
        Log("Error: png_create_info_struct failed");
        return false;
    }
    PngSource source{pBytes, uSize, kSignatureSize};
    png_set_read_fn(reader.m_pPng, &source, ReadFromMemory);
    png_set_sig_bytes(reader.m_pPng, static_cast<int>(kSignatureSize));
    if (!ReadHeader(reader.m_pPng, reader.m_pInfo))
    {
        Log("Error: Error during init_io");
        return false;
    }
    const png_uint_32 uWidth = png_get_image_width(reader.m_pPng, reader.m_pInfo);
    const png_uint_32 uHeight = png_get_image_height(reader.m_pPng, reader.m_pInfo);
    if (png_get_color_type(reader.m_pPng, reader.m_pInfo) != PNG_COLOR_TYPE_RGB_ALPHA ||
        png_get_bit_depth(reader.m_pPng, reader.m_pInfo) != 8)
    {
        Log("Error: PNG image is not 32 bit format. File %s", sPath);
        return false;
    }
    if (uWidth == 0 || uHeight == 0 || uWidth > kMaxImageSide || uHeight > kMaxImageSide)
    {
        Log("Error: PNG image size %u x %u is not supported. File %s", uWidth, uHeight, sPath);
        return false;
    }
    if (!PrepareBgra(reader.m_pPng, reader.m_pInfo) ||
        png_get_rowbytes(reader.m_pPng, reader.m_pInfo) != static_cast<size_t>(uWidth) * 4)
    {
        Log("Error: Error during init_io");
        return false;
    }
    // Pixels that the file's bytes cannot unpack to mean a damaged header: fail
    // before zero-filling a claimed gigabyte only for libpng to find the data missing.
    if (static_cast<uint64_t>(uWidth) * uHeight * 4 > static_cast<uint64_t>(uSize) * kMaxInflation)
    {
        Log("Error: Error during read_image");
        return false;
    }
    std::vector<uint8_t> vPixels(static_cast<size_t>(uWidth) * uHeight * 4);
    std::vector<png_bytep> vRows(uHeight);
    for (png_uint_32 y = 0; y < uHeight; ++y)
        vRows[y] = vPixels.data() + static_cast<size_t>(y) * uWidth * 4;
    if (!ReadRows(reader.m_pPng, vRows.data()))
    {
        Log("Error: Error during read_image");
        return false;
    }
    rImage.iWidth = static_cast<int>(uWidth);
    rImage.iHeight = static_cast<int>(uHeight);
    rImage.vPixels = std::move(vPixels);
    return true;
}
