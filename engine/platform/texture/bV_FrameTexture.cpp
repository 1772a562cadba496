/*
 * Builds a texture atlas from an XML frame list whose frames point at page textures from the
 * resource hub. Load parses the list into frames and an alias map. Each query first resolves a
 * frame number through FindFrame, then works out that frame's rectangle, texture coordinates, hit
 * test or device texture from its page.
 */
#include "platform/texture/bV_FrameTexture.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdlib>

#include "core/files/bV_FileManager.h"
#include "platform/resources/bV_ResHub.h"

namespace
{
// A missing attribute gives 0, as does text that atoi cannot read.
float ReadPixels(const tinyxml2::XMLElement* pElement, const char* sName)
{
    const char* sValue = pElement->Attribute(sName);
    return sValue ? static_cast<float>(std::atoi(sValue)) : 0.0f;
}

// Keeps the trailing slash: "ui/atlas/buttons" gives "ui/atlas/"; a path with no slash gives an
// empty folder.
std::string FolderOf(const std::string& sPath)
{
    const size_t uSlash = sPath.rfind('/');
    return uSlash == std::string::npos ? std::string() : sPath.substr(0, uSlash + 1);
}
}  // namespace

bV_FrameTexture* CreateFrameTexture()
{
    return new bV_FrameTexture();
}

bool bV_FrameTexture::Load(const std::string& sPath)
{
    bV_FileManager* pFiles = GetFileManager();
    std::vector<uint8_t> vText;
    if (!pFiles || pFiles->Read(sPath + ".xml", vText, bV_StoragePlain) != bV_FileRead)
        return false;
    tinyxml2::XMLDocument document(false, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(reinterpret_cast<const char*>(vText.data()), vText.size()) != tinyxml2::XML_SUCCESS)
        return false;
    const tinyxml2::XMLElement* pRoot = document.RootElement();
    // Only a root named frametexture is accepted; any failure before this point leaves the name
    // and the frames untouched.
    if (!pRoot || std::string(pRoot->Name()) != "frametexture")
        return false;
    SetName(sPath);
    m_vFrames.clear();
    m_mAliases.clear();
    const std::string sFolder = FolderOf(sPath);
    bV_ResHub* pHub = GetResHub();
    for (const tinyxml2::XMLElement* pElement = pRoot->FirstChildElement("frame"); pElement;
         pElement = pElement->NextSiblingElement("frame"))
    {
        // A frame without a texture attribute keeps its defaults and a null page but still takes
        // an index, so later frames stay numbered by position.
        Frame frame;
        if (const char* sTexture = pElement->Attribute("texture"))
        {
            if (pHub)
                frame.pPage = pHub->GetTexture(sFolder + sTexture);
            frame.fLeft = ReadPixels(pElement, "left");
            frame.fTop = ReadPixels(pElement, "top");
            // The width attribute is spelled this way in every atlas file.
            frame.fWidth = ReadPixels(pElement, "widht");
            frame.fHeight = ReadPixels(pElement, "height");
            frame.fX = ReadPixels(pElement, "x");
            frame.fY = ReadPixels(pElement, "y");
        }
        if (const char* sAlias = pElement->Attribute("alias"))
            m_mAliases[std::atoi(sAlias)] = static_cast<int>(m_vFrames.size());
        m_vFrames.push_back(std::move(frame));
    }
    return true;
}

const bV_FrameTexture::Frame* bV_FrameTexture::FindFrame(int iFrame) const
{
    // An alias wins over a plain index: with alias 2 on frame 0, FindFrame(2) gives frame 0, and
    // frame 2 cannot be reached by number.
    if (auto it = m_mAliases.find(iFrame); it != m_mAliases.end())
        iFrame = it->second;
    if (iFrame < 0 || iFrame >= static_cast<int>(m_vFrames.size()))
        return nullptr;
    return &m_vFrames[static_cast<size_t>(iFrame)];
}

bV_Rect bV_FrameTexture::GetFrameRect(int iFrame) const
{
    const Frame* pFrame = FindFrame(iFrame);
    if (!pFrame)
        return {};
    // The x and y offsets move the origin: x 5, y 3 and a 40 x 20 frame give the rect -5, -3, 40,
    // 20.
    return {-pFrame->fX, -pFrame->fY, pFrame->fWidth, pFrame->fHeight};
}

bV_Rect bV_FrameTexture::GetFrameUV(int iFrame) const
{
    const Frame* pFrame = FindFrame(iFrame);
    if (!pFrame || !pFrame->pPage)
        return {};
    const float fPageWidth = pFrame->pPage->GetTextureWidth();
    const float fPageHeight = pFrame->pPage->GetTextureHeight();
    // Normalised by the page's texture size: left 64 on a 256-wide page gives u 0.25.
    return {pFrame->fLeft / fPageWidth, pFrame->fTop / fPageHeight, pFrame->fWidth / fPageWidth,
            pFrame->fHeight / fPageHeight};
}

bool bV_FrameTexture::HitTest(float fX, float fY, const bV_RenderState& rState) const
{
    const Frame* pFrame = FindFrame(rState.frame);
    if (!pFrame || !pFrame->pPage)
        return false;
    float fLocalX = 0.0f;
    float fLocalY = 0.0f;
    if (!ToLocal(fX, fY, rState, GetFrameRect(rState.frame), fLocalX, fLocalY))
        return false;
    // The page pixel is the frame's left and top plus the local point shifted by the frame's
    // offset, truncated: left 64, local x 10 and x 5 give column 79.
    return !pFrame->pPage->IsTransparentAt(static_cast<int>(std::trunc(pFrame->fLeft + fLocalX + pFrame->fX)),
                                           static_cast<int>(std::trunc(pFrame->fTop + fLocalY + pFrame->fY)));
}

const std::shared_ptr<bV_DeviceTexture>& bV_FrameTexture::GetDeviceTexture(int iFrame) const
{
    const Frame* pFrame = FindFrame(iFrame);
    // Returns the shared empty pointer when there is no frame or page, so the reference never
    // dangles.
    return pFrame && pFrame->pPage ? pFrame->pPage->GetDeviceTexture(0) : NoDeviceTexture();
}
