#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/math/bV_FrameInfo.h"
#include "effects/anim/bV_AnimScriptFunctions.h"
#include "effects/anim/bV_Animation.h"
#include "platform/render/bV_Render.h"
#include "support/ImageFiles.h"
#include "support/ScriptedScene.h"
#include "support/TextureDevice.h"

// A renderer that keeps every textured quad it is asked to draw, with its state.
class DrawRecorder : public bV_Render
{
public:
    struct Quad
    {
        const bV_Texture* texture;
        bV_RenderState state;
    };

    void DrawTexture(const std::shared_ptr<bV_Texture>& pTexture, const bV_RenderState& rState) override
    {
        m_vQuads.push_back({pTexture.get(), rState});
    }
    void DrawLine(float, float, float, float, float, float, const float*, const bV_RenderState&) override {}
    void DrawPrimitives(const std::shared_ptr<bV_Texture>&, const bV_VertexList&, const bV_IndexList&,
                        const bV_DrawState&) override
    {
    }

    std::vector<Quad> m_vQuads;
};

// Textures on a recording device, a script hub with the engine's and the animations'
// script functions, and a scene; time moves only when a test calls Step.
//
// The atlas "assets/anims/atlas" has four frames on one page, frame n (n = 0..3) being
// 8 (n + 1) pixels square with its origin at its top-left corner.
class AnimTestScene
{
public:
    AnimTestScene()
    {
        RegisterAnimScriptFunctions();
        m_textures.Assets().WriteAsset("assets/anims/page.png",
                                       EncodePngFromBgra(128, 32, MakeBgra(128, 32, [](int, int) { return 0xFF808080u; })));
        std::string sAtlas = "<frametexture>\n";
        for (int i = 0, iLeft = 0; i < 4; iLeft += 8 * (i + 1), ++i)
            sAtlas += "<frame texture=\"page\" left=\"" + std::to_string(iLeft) + "\" top=\"0\" widht=\"" +
                      std::to_string(8 * (i + 1)) + "\" height=\"" + std::to_string(8 * (i + 1)) + "\"/>\n";
        m_textures.Assets().WriteAsset("assets/anims/atlas.xml", sAtlas + "</frametexture>\n");
    }

    void Write(const std::string& sPath, const std::string& sText) { m_textures.Assets().WriteAsset(sPath, sText); }

    // A new animation of the res under the drawn root, its properties set from the
    // pairs of key and text (as a module file gives them).
    bV_Animation* Add(const std::string& sName, const std::string& sRes,
                      const std::vector<std::pair<std::string, std::string>>& vProperties = {})
    {
        auto* pAnimation = new bV_Animation(sName);
        bV_DataTable table;
        table.SetString("res", sRes);
        for (const auto& [sKey, sValue] : vProperties)
            table.SetString(sKey, sValue);
        pAnimation->SetProperties(table);
        m_scripts.Scene().AddToOrigin(pAnimation);
        return pAnimation;
    }

    void Step(float fDt) { m_scripts.Scene().Update(bV_FrameInfo(fDt, fDt, 0.0f)); }

    std::vector<DrawRecorder::Quad> Draw()
    {
        m_render.m_vQuads.clear();
        m_scripts.Scene().Draw(&m_render);
        return m_render.m_vQuads;
    }

    // The object's properties, as a script reads them.
    static int IntProperty(bV_Object* pObject, const std::string& sKey)
    {
        bV_DataTable table;
        pObject->GetProperties(table, false);
        const bV_Data* pValue = table.Get(sKey);
        return pValue ? pValue->ToInt() : -1000;
    }

    TextureDevice m_textures;
    ScriptedScene m_scripts;
    DrawRecorder m_render;
};
