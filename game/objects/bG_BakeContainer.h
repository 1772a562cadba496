#pragma once

#include <string>

#include "objects/bG_Bake.h"
#include "platform/engine/bV_DrawListener.h"
#include "scene/object/bV_Object.h"

// The game's object type "bakecontainer": a container whose content, the child added
// last, can be baked ("bake" 1) into one screen-sized texture after a frame's scene
// and drawn as that texture from then on. While it is not baked the content is
// drawn once, in its place among the children.
class bG_BakeContainer : public bV_Object, public bV_DrawListener
{
public:
    // Joins the engine's draw listeners (baking happens after a frame's scene); the
    // listener's destructor leaves them.
    bG_BakeContainer();

    void SetProperties(const bV_DataTable& table) override;
    // With bFull and a content, also the content's drawn size.
    void GetProperties(bV_DataTable& table, bool bFull) override;
    // The child added becomes the content.
    void AddChild(bV_Object* pChild) override;
    bV_Object* RemoveChild(bV_Object* pChild, bool bRecursive) override;
    std::string GetTypeName() const override { return "bakecontainer"; }
    void Reset() override;
    void Process(const bV_FrameInfo& frameInfo) override;
    void DrawSelf(bV_Render* pRender, const bV_RenderState& state) override;
    void DrawChildren(bV_Render* pRender, const bV_RenderState& state) override;

    // Bakes the content when baking is on and there is no picture yet.
    void AfterDraw(bV_Render* pRender) override;
    void OnDeviceReset() override { m_bake.Drop(); }

    bV_Object* GetContent() const { return m_pContent; }

private:
    bG_Bake m_bake;
    bV_Object* m_pContent = nullptr;
};
