#pragma once

// Cut-out animations for tests: descriptions written compactly as XML, a scene that
// plays them with time moved only by the test, and a renderer that keeps what the
// animations draw.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/math/bV_FrameInfo.h"
#include "effects/anim/bV_AnimImpl_Complex.h"
#include "effects/anim/bV_AnimScriptFunctions.h"
#include "effects/anim/bV_Animation.h"
#include "support/DrawRecorder.h"
#include "support/ImageFiles.h"
#include "support/ScriptedScene.h"
#include "support/TextureDevice.h"

// The whole description: calc_type, the "objs" content and the "funcs" content.
inline std::string ComplexXml(const std::string& sObjects, const std::string& sFunctions, bool bCalcType = false)
{
    return std::string("<animation type=\"complex\" calc_type=\"") + (bCalcType ? "1" : "0") + "\"><objs>" +
           sObjects + "</objs><funcs>" + sFunctions + "</funcs></animation>";
}

// A track of the kind with its keys and further attributes ("loop" ...).
inline std::string Track(const std::string& sKind, const std::string& sKeys, const std::string& sAttributes = "")
{
    return "<anim tp=\"" + sKind + "\" " + sAttributes + ">" + sKeys + "</anim>";
}

// A key at time t with value v, marker i and further attributes (handles, tag ...).
inline std::string Key(float fT, float fV, int iMarker = 0, const std::string& sAttributes = "")
{
    std::ostringstream out;
    out << "<fr t=\"" << fT << "\" v=\"" << fV << "\" i=\"" << iMarker << "\" " << sAttributes << "/>";
    return out.str();
}

// A function of the tracks of each named sub-object.
inline std::string Function(const std::string& sName, bool bLoop,
                            const std::vector<std::pair<std::string, std::string>>& vObjectTracks)
{
    std::string sXml = "<func name=\"" + sName + "\" loop=\"" + (bLoop ? "1" : "0") + "\">";
    for (const auto& [sObject, sTracks] : vObjectTracks)
        sXml += "<obj name=\"" + sObject + "\">" + sTracks + "</obj>";
    return sXml + "</func>";
}

// A renderer that keeps every vertex list (DrawRecorder), every textured quad of a
// scene object, and every clip rectangle pushed.
class ComplexRecorder : public DrawRecorder
{
public:
    void DrawTexture(const std::shared_ptr<bV_Texture>& pTexture, const bV_RenderState& rState) override
    {
        m_vQuads.push_back({pTexture, rState});
    }
    bool PushClipRect(const bV_Rect& rRect) override
    {
        const bool bPushed = bV_Render::PushClipRect(rRect);
        if (bPushed)
            m_vClips.push_back(rRect);
        return bPushed;
    }
    void PopClipRect() override
    {
        ++m_iPops;
        bV_Render::PopClipRect();
    }

    void Clear()
    {
        m_vCalls.clear();
        m_vQuads.clear();
        m_vClips.clear();
        m_iPops = 0;
    }

    struct Quad
    {
        std::shared_ptr<bV_Texture> texture;
        bV_RenderState state;
    };
    std::vector<Quad> m_vQuads;
    std::vector<bV_Rect> m_vClips;
    int m_iPops = 0;
};

// Textures on a recording device, the script hub and a scene. The picture
// "assets/cut/part.png" is 20 x 10 opaque grey pixels (its frame is centred on its
// origin); the atlas "assets/cut/atlas" has two 8 x 8 frames on one 16 x 8 page.
class ComplexAnimScene
{
public:
    ComplexAnimScene()
    {
        RegisterAnimScriptFunctions();
        Picture("assets/cut/part.png", 20, 10);
        Picture("assets/cut/page.png", 16, 8);
        Write("assets/cut/atlas.xml", "<frametexture>\n"
                                      "<frame texture=\"page\" left=\"0\" top=\"0\" widht=\"8\" height=\"8\"/>\n"
                                      "<frame texture=\"page\" left=\"8\" top=\"0\" widht=\"8\" height=\"8\"/>\n"
                                      "</frametexture>\n");
    }

    void Write(const std::string& sPath, const std::string& sText) { m_textures.Assets().WriteAsset(sPath, sText); }
    void Picture(const std::string& sPath, int iWidth, int iHeight)
    {
        m_textures.Assets().WriteAsset(
            sPath, EncodePngFromBgra(iWidth, iHeight, MakeBgra(iWidth, iHeight, [](int, int) { return 0xFF808080u; })));
    }

    // A new animation of the res under the scene's root, its properties set from the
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
    // The description written as "assets/cut/<name>.xml", then an animation of it.
    bV_Animation* AddXml(const std::string& sName, const std::string& sXml,
                         const std::vector<std::pair<std::string, std::string>>& vProperties = {})
    {
        Write("assets/cut/" + sName + ".xml", sXml);
        return Add(sName, "assets/cut/" + sName, vProperties);
    }

    void Step(float fDt) { m_scripts.Scene().Update(bV_FrameInfo(fDt, fDt, 0.0f)); }

    // Draws the scene; the recorder keeps what was drawn.
    ComplexRecorder& Draw()
    {
        m_render.Clear();
        m_scripts.Scene().Draw(&m_render);
        return m_render;
    }

    // The cut-out player of the animation, or null.
    static bV_AnimImpl_Complex* Player(bV_Animation* pAnimation)
    {
        return dynamic_cast<bV_AnimImpl_Complex*>(pAnimation->GetImpl());
    }

    static void Set(bV_Object* pObject, const std::string& sKey, bV_Data* pValue)
    {
        bV_DataTable table;
        table.Set(sKey, pValue);
        pObject->SetProperties(table);
    }

    static bV_DataTable Properties(bV_Object* pObject, bool bFull = false)
    {
        bV_DataTable table;
        pObject->GetProperties(table, bFull);
        return table;
    }

    TextureDevice m_textures;
    ScriptedScene m_scripts;
    ComplexRecorder m_render;
};

// Vertex j of a recorded call as (x, y, u, v, r, g, b, a).
inline const float* VertexOf(const DrawRecorder::Call& call, size_t j)
{
    return call.vertices.GetVertex(j);
}
