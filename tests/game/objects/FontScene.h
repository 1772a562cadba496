#pragma once

// What the game's text tests stand on: the sans font of the test fonts in an asset
// sandbox, a resource hub over a recording device, a string table and a scene whose
// drawn root loads the objects' graphics. Textures are compared by their pixels.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/strings/bV_StringTable.h"
#include "platform/font/bV_Font.h"
#include "platform/font/bV_TextStyle.h"
#include "platform/texture/bV_GeneratedTexture.h"
#include "scene/object/bV_Object.h"
#include "support/ScriptedScene.h"
#include "support/TestFonts.h"
#include "support/TextureDevice.h"

// A texture's size and pixels as the device holds them.
struct Pixels
{
    int iWidth = 0;
    int iHeight = 0;
    std::vector<uint32_t> vArgb;
    bool operator==(const Pixels&) const = default;
};

inline Pixels PixelsOf(const std::shared_ptr<bV_Texture>& pTexture)
{
    Pixels result;
    if (!pTexture || !pTexture->GetDeviceTexture(0))
        return result;
    result.iWidth = static_cast<int>(pTexture->GetWidth());
    result.iHeight = static_cast<int>(pTexture->GetHeight());
    for (int y = 0; y < result.iHeight; ++y)
        for (int x = 0; x < result.iWidth; ++x)
            result.vArgb.push_back(TextureDevice::PixelOf(*pTexture->GetDeviceTexture(0), x, y));
    return result;
}

class FontScene
{
public:
    static constexpr const char* kFont = "assets/fonts/sans";

    FontScene() { InstallSansFont(m_env.Assets(), kFont); }

    // Loads a string table from its rows' XML.
    void LoadStrings(const std::string& sName, const std::string& sRows)
    {
        m_env.Assets().WriteAsset(sName + ".xml", "<strings><table name=\"main\">" + sRows + "</table></strings>");
        m_strings.Load(sName);
    }

    // The object, its font and properties set, in the drawn scene.
    template <typename Object>
    Object* Add(bV_DataTable properties)
    {
        auto* pObject = new Object();
        properties.SetString("res", kFont);
        pObject->SetProperties(properties);
        m_scripts.Scene().GetOrigin()->AddChild(pObject);
        return pObject;
    }

    // The text as the font renders it on one line (or wrapped to iMaxWidth) in the size.
    std::shared_ptr<bV_GeneratedTexture> Render(const std::string& sText, int iFontSize, int iMaxWidth = -1)
    {
        bV_TextStyle style;
        style.fontsize = iFontSize;
        return Font().RenderText(sText, iMaxWidth, style);
    }
    float Width(const std::string& sText, int iFontSize) { return Render(sText, iFontSize)->GetWidth(); }
    Pixels PixelsOfText(const std::string& sText, int iFontSize, int iMaxWidth = -1)
    {
        return PixelsOf(Render(sText, iFontSize, iMaxWidth));
    }

    bV_Font& Font() { return *m_env.Hub().GetFont(kFont); }
    // The device the textures are made on, which counts them.
    bvhost::gpu::RecordingDevice& Device() { return m_env.Device(); }
    // Textures are made on this scene's device again (a platform engine takes it over as it starts).
    void ReclaimTextureDevice() { SetTextureDevice(&m_env.Device()); }
    ScriptedScene& Scripts() { return m_scripts; }
    // The sandbox the scene's log is written to.
    const AssetSandbox& Assets() const { return m_env.Assets(); }
    bV_StringTable& Strings() { return m_strings; }

private:
    FreeTypeScope m_freeType;  // outlives the hub and the fonts in it
    TextureDevice m_env;
    bV_StringTable m_strings;
    ScriptedScene m_scripts;
};
