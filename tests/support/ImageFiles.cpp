/*
 * Builds PNG and JPEG byte streams in memory with libpng and libjpeg, and reads or writes whole
 * files. Both PNG encoders go through WritePng. WritePng sends libpng's output through AppendBytes
 * into a vector, runs a callback that sets the header (and the palette), and hands libpng one
 * pointer per row of the caller's samples. EncodePngFromBgra reorders the bytes and passes RGBA to
 * EncodePng, while EncodePalettePng calls WritePng directly. EncodeJpeg compresses row by row into
 * a libjpeg memory buffer, which is then copied into a vector.
 */
#include "support/ImageFiles.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace
{
void AppendBytes(png_structp pPng, png_bytep pData, png_size_t uLength)
{
    // png_get_io_ptr gives back the vector that WritePng registered with png_set_write_fn, so
    // every chunk libpng emits is appended to that caller's output.
    auto* pOut = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(pPng));
    pOut->insert(pOut->end(), pData, pData + uLength);
}

// Registered as the flush callback, since output only builds up in memory and there is nothing to
// flush.
void NoFlush(png_structp) {}

int ChannelsOf(int iColorType)
{
    switch (iColorType)
    {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    // Palette and any other colour type count as one sample per pixel; for a palette that sample
    // is the index byte.
    default: return 1;
    }
}

// Writes a PNG through libpng; the caller fills in the header and palette.
template <typename Setup>
std::vector<uint8_t> WritePng(int iHeight, size_t uRowBytes, const std::vector<uint8_t>& vSamples, Setup setup)
{
    std::vector<uint8_t> vOut;
    png_structp pPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop pInfo = png_create_info_struct(pPng);
    // On an error in any later libpng call, libpng jumps back here, so the structs are freed and
    // the error becomes a runtime_error.
    if (setjmp(png_jmpbuf(pPng)))
    {
        png_destroy_write_struct(&pPng, &pInfo);
        throw std::runtime_error("PNG fixture could not be written");
    }
    png_set_write_fn(pPng, &vOut, AppendBytes, NoFlush);
    setup(pPng, pInfo);
    png_write_info(pPng, pInfo);
    // Row y starts uRowBytes * y bytes into vSamples, so vSamples must hold at least iHeight full
    // rows, as EncodePng checks.
    std::vector<png_bytep> vRows(static_cast<size_t>(iHeight));
    for (int y = 0; y < iHeight; ++y)
        vRows[static_cast<size_t>(y)] = const_cast<png_bytep>(vSamples.data() + uRowBytes * y);
    png_write_image(pPng, vRows.data());
    png_write_end(pPng, nullptr);
    png_destroy_write_struct(&pPng, &pInfo);
    return vOut;
}
}  // namespace

std::vector<uint8_t> EncodePng(int iWidth, int iHeight, int iColorType, int iBitDepth,
                               const std::vector<uint8_t>& vSamples, bool bInterlace)
{
    // Example: width 2, RGB, depth 16 gives 2 * 3 * 16 / 8 = 12 bytes per row, so height 3 needs
    // at least 36 bytes.
    const size_t uRowBytes = static_cast<size_t>(iWidth) * ChannelsOf(iColorType) * iBitDepth / 8;
    if (vSamples.size() < uRowBytes * iHeight)
        throw std::invalid_argument("too few PNG samples");
    return WritePng(iHeight, uRowBytes, vSamples, [&](png_structp pPng, png_infop pInfo) {
        png_set_IHDR(pPng, pInfo, iWidth, iHeight, iBitDepth, iColorType,
                     bInterlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
    });
}

std::vector<uint8_t> EncodePngFromBgra(int iWidth, int iHeight, const std::vector<uint8_t>& vBgra)
{
    std::vector<uint8_t> vRgba(vBgra.size());
    // Swaps bytes 0 and 2 of each pixel: BGRA 10,20,30,255 becomes RGBA 30,20,10,255. A trailing
    // group of fewer than four bytes stays zero.
    for (size_t i = 0; i + 3 < vBgra.size(); i += 4)
    {
        vRgba[i + 0] = vBgra[i + 2];
        vRgba[i + 1] = vBgra[i + 1];
        vRgba[i + 2] = vBgra[i + 0];
        vRgba[i + 3] = vBgra[i + 3];
    }
    return EncodePng(iWidth, iHeight, PNG_COLOR_TYPE_RGB_ALPHA, 8, vRgba);
}

std::vector<uint8_t> EncodePalettePng(int iWidth, int iHeight)
{
    // Every pixel holds index 1, so the picture is solid palette entry 1 (255, 0, 0); the row byte
    // count equals the width, one 8-bit index per pixel.
    const std::vector<uint8_t> vIndices(static_cast<size_t>(iWidth) * iHeight, 1);
    return WritePng(iHeight, static_cast<size_t>(iWidth), vIndices, [&](png_structp pPng, png_infop pInfo) {
        png_set_IHDR(pPng, pInfo, iWidth, iHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // Static, so the array lives on after the lambda call that hands it to png_set_PLTE.
        static png_color aPalette[2] = {{0, 0, 0}, {255, 0, 0}};
        png_set_PLTE(pPng, pInfo, aPalette, 2);
    });
}

std::vector<uint8_t> EncodeJpeg(int iWidth, int iHeight, int iComponents, const std::vector<uint8_t>& vSamples,
                                int iQuality)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* pBuffer = nullptr;
    unsigned long uSize = 0;
    jpeg_mem_dest(&info, &pBuffer, &uSize);
    info.image_width = static_cast<JDIMENSION>(iWidth);
    info.image_height = static_cast<JDIMENSION>(iHeight);
    info.input_components = iComponents;
    // One component means grey, four mean CMYK, and any other count means RGB. The colour space is
    // set before jpeg_set_defaults, which chooses its settings from it.
    info.in_color_space = iComponents == 1 ? JCS_GRAYSCALE : iComponents == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    // TRUE forces baseline-compatible quantisation tables.
    jpeg_set_quality(&info, iQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t uStride = static_cast<size_t>(iWidth) * iComponents;
    // Each jpeg_write_scanlines call advances next_scanline by one, so each pass feeds the row
    // that starts at uStride * next_scanline.
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW pRow = const_cast<JSAMPROW>(vSamples.data() + uStride * info.next_scanline);
        jpeg_write_scanlines(&info, &pRow, 1);
    }
    jpeg_finish_compress(&info);
    // The buffer from jpeg_mem_dest holds uSize complete bytes only after jpeg_finish_compress; it
    // is copied out here and freed below.
    std::vector<uint8_t> vOut(pBuffer, pBuffer + uSize);
    jpeg_destroy_compress(&info);
    std::free(pBuffer);
    return vOut;
}

bool WriteFileBytes(const std::string& sPath, const std::vector<uint8_t>& vBytes)
{
    std::ofstream file(sPath, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(vBytes.data()), static_cast<std::streamsize>(vBytes.size()));
    // False when the file could not be opened or not all bytes were written.
    return static_cast<bool>(file);
}

std::vector<uint8_t> ReadFileBytes(const std::string& sPath)
{
    std::ifstream file(sPath, std::ios::binary);
    // A file that cannot be opened gives an empty vector, the same as an empty file.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
