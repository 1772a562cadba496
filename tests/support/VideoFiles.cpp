/*
 * Makes test videos: the pictures are joined into one raw BGRA file in a temporary folder, ffmpeg
 * encodes it to Ogg with the arguments each encoder chooses, and the result is read back as bytes.
 * Alpha planes go either through that path as grey pictures or into the .zalpha layout through
 * zlib.
 */
#include "support/VideoFiles.h"

#include <zlib.h>

#include <cstdlib>
#include <string>

#include "support/FileSandbox.h"
#include "support/ImageFiles.h"

namespace
{
// The pictures as raw input to ffmpeg, with the rest of its command line between
// that input and the output file.
std::vector<uint8_t> RunEncoder(const std::vector<BgraPicture>& vPictures, int iWidth, int iHeight, int iFps,
                                const std::string& sArguments)
{
    TempFolder folder;
    const std::string sRaw = folder.GetPath() + "/in.raw";
    const std::string sOgg = folder.GetPath() + "/out.ogg";
    std::vector<uint8_t> vRaw;
    for (const BgraPicture& picture : vPictures)
        vRaw.insert(vRaw.end(), picture.begin(), picture.end());
    if (!WriteFileBytes(sRaw, vRaw))
        return {};
    const std::string sCommand = "ffmpeg -nostdin -hide_banner -loglevel error -y -f rawvideo -pix_fmt bgra -s " +
                                 std::to_string(iWidth) + "x" + std::to_string(iHeight) + " -r " +
                                 std::to_string(iFps) + " -i '" + sRaw + "' " + sArguments + " '" + sOgg + "'";
    // A missing ffmpeg also makes the shell return non-zero, so both cases end in an empty result.
    if (std::system(sCommand.c_str()) != 0)
        return {};
    return ReadFileBytes(sOgg);
}
}  // namespace

std::vector<uint8_t> EncodeTheora(const std::vector<BgraPicture>& vPictures, int iWidth, int iHeight, int iFps,
                                  const std::string& sPixelFormat)
{
    // -an drops any sound; -q:v 10 is libtheora's top quality.
    return RunEncoder(vPictures, iWidth, iHeight, iFps, "-an -c:v libtheora -q:v 10 -pix_fmt " + sPixelFormat);
}

std::vector<uint8_t> EncodeTheoraWithSound(const std::vector<BgraPicture>& vPictures, int iWidth, int iHeight,
                                           int iFps, bool bSoundFirst)
{
    // The sound lasts as long as the pictures: 30 pictures at 25 fps give "1.200000" seconds.
    const std::string sSeconds = std::to_string(static_cast<double>(vPictures.size()) / iFps);
    return RunEncoder(vPictures, iWidth, iHeight, iFps,
                      "-f lavfi -i sine=frequency=440:duration=" + sSeconds +
                          (bSoundFirst ? " -map 1:a -map 0:v" : " -map 0:v -map 1:a") +
                          " -c:v libtheora -q:v 10 -pix_fmt yuv420p -c:a libvorbis");
}

std::vector<uint8_t> EncodeAlphaVideo(const std::vector<std::vector<uint8_t>>& vPlanes, int iWidth, int iHeight,
                                      int iFps)
{
    std::vector<BgraPicture> vPictures;
    for (const std::vector<uint8_t>& vPlane : vPlanes)
    {
        BgraPicture picture(vPlane.size() * 4);
        for (size_t i = 0; i < vPlane.size(); ++i)
        {
            // Each alpha byte becomes a grey pixel, so 200 gives blue, green and red 200 with
            // alpha 255, and the luma carries it.
            picture[i * 4 + 0] = picture[i * 4 + 1] = picture[i * 4 + 2] = vPlane[i];
            picture[i * 4 + 3] = 255;
        }
        vPictures.push_back(std::move(picture));
    }
    return EncodeTheora(vPictures, iWidth, iHeight, iFps);
}

void AppendZAlphaBlock(std::vector<uint8_t>& vFile, int32_t iLength, const std::vector<uint8_t>& vData)
{
    const uint32_t uLength = static_cast<uint32_t>(iLength);
    // Lowest byte first: 300 gives 2C 01 00 00, and -1 gives FF FF FF FF.
    for (int i = 0; i < 4; ++i)
        vFile.push_back(static_cast<uint8_t>(uLength >> (8 * i)));
    vFile.insert(vFile.end(), vData.begin(), vData.end());
}

std::vector<uint8_t> WriteZAlpha(const std::vector<std::vector<uint8_t>>& vPlanes)
{
    std::vector<uint8_t> vFile;
    // No planes give an empty file.
    for (const std::vector<uint8_t>& vPlane : vPlanes)
    {
        // compressBound is the most that compress can need; compress lowers uLength to what it
        // wrote, and the resize trims the rest.
        uLongf uLength = compressBound(static_cast<uLong>(vPlane.size()));
        std::vector<uint8_t> vBlock(uLength);
        compress(vBlock.data(), &uLength, vPlane.data(), static_cast<uLong>(vPlane.size()));
        vBlock.resize(uLength);
        AppendZAlphaBlock(vFile, static_cast<int32_t>(uLength), vBlock);
    }
    return vFile;
}
