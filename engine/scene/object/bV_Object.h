#pragma once

#include <string>
#include <vector>

#include "core/math/bV_FrameInfo.h"
#include "core/math/bV_RenderState.h"
#include "platform/render/bV_Drawable.h"
#include "platform/window/bV_InputEvent.h"

class bV_Render;

// A node of the scene graph: a name and an ordered list of owned children that it
// updates, picks and draws. This is the frame of the node that the engine's frame
// loop drives; properties, transforms and script events belong to the full object.
class bV_Object : public bV_Drawable
{
public:
    bV_Object();
    explicit bV_Object(const std::string& sName);
    ~bV_Object() override;

    bV_Object(const bV_Object&) = delete;
    bV_Object& operator=(const bV_Object&) = delete;

    void Update(const bV_FrameInfo& frameInfo) override;
    // The front-most object under the pointer, or pPicked when none of this subtree is.
    virtual bV_Object* Pick(const bV_InputEvent& event, bV_Object* pPicked, const bV_RenderState& parentState);
    void Draw(bV_Render* pRender, const bV_RenderState& parentState) override;
    virtual void AddChild(bV_Object* pChild);
    virtual bV_Object* RemoveChild(bV_Object* pChild, bool bRecursive);
    virtual void DeleteChildren();
    virtual bV_Object* GetChild(int iIndex);
    virtual bV_Object* GetParent();
    virtual int CountChildren(bool bRecursive);
    virtual std::string GetName();
    virtual void SetName(const std::string& sName);
    virtual std::string GetTypeName();
    virtual void RefreshGraphics(bool bRecursive);

protected:
    std::string m_sName;
    std::vector<bV_Object*> m_vChildren;
    bV_Object* m_pParent = nullptr;
};
