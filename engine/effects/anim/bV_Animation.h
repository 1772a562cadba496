#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "effects/anim/bV_AnimImpl.h"
#include "scene/object/bV_Object.h"

// The scene object type "anim": shows one animation file. Loading its res chooses the
// implementation that plays the file (Load below); the object forwards properties, its
// per-frame step, drawing and picking to it.
//
// A child that carries an anim tag is bound to the element of the animation that
// carries the same tag: the animation places and draws it, and the ordinary child
// passes leave it alone (its own visible and input flags are kept and count again once
// it is unbound). The bindings follow the children: adding, removing, deleting a child
// or changing its tag keeps them equal to the current children.
//
// Without an implementation (no file, an unreadable or unknown one) the object draws
// nothing of its own, has no bindings and ignores Play.
class bV_Animation : public bV_Object
{
public:
    bV_Animation();
    explicit bV_Animation(const std::string& sName);
    ~bV_Animation() override;

    std::shared_ptr<bV_Texture> GetTexture() override;
    // The base keys first (a new "res" loads before the rest is read), then the
    // implementation's; the bindings are then made anew.
    void SetProperties(const bV_DataTable& table) override;
    void GetProperties(bV_DataTable& table, bool bFull) override;
    void AddChild(bV_Object* pChild) override;
    bV_Object* RemoveChild(bV_Object* pChild, bool bRecursive) override;
    std::string GetTypeName() const override;
    bV_Rect GetDrawRect() override;
    void Reset() override;
    void LoadRes() override;
    void UnloadRes() override;
    void LoadGraphic() override;
    void UnloadGraphic() override;
    void Process(const bV_FrameInfo& frameInfo) override;
    // The implementation picks first; bound children are picked only through it.
    bV_Object* PickChildren(const bV_InputEvent& event, bV_Object* pPicked, const bV_RenderState& state) override;
    void DrawSelf(bV_Render* pRender, const bV_RenderState& state) override;
    // Every child but the bound ones, which the implementation draws.
    void DrawChildren(bV_Render* pRender, const bV_RenderState& state) override;
    void LogInfo(bool bSkip, const std::string& sIndent) override;
    void OnChildAnimTagChanged(bV_Object* pChild) override;

    // Plays the function and binds the tagged children anew: what scripts and an
    // animated cursor start an animation with. Nothing without an implementation.
    void Play(const std::string& sFunction, const bV_DataScriptFunction& endTrigger);

    // Drops every binding, then binds each direct child with an anim tag in child
    // order (a later child with a tag replaces an earlier one in the map).
    void RebindTaggedChildren();
    void BindTaggedChild(bV_Object* pChild);
    // Drops every binding that points at the child, whatever tag it is under.
    void UnbindTaggedChild(bV_Object* pChild);
    const std::map<std::string, bV_Object*>& GetTaggedChildren() const { return m_mTagged; }

    // The world matrix at which the element of the tag draws its bound object, through
    // the outer animation when this one is itself bound inside another; false when the
    // implementation has no such element.
    bool GetTaggedObjectMatrix(const std::string& sTag, bV_Mat4& mInOut);

    bV_AnimImpl* GetImpl() const { return m_pImpl.get(); }
    // Installs an implementation (or none), which then plays for this object.
    void SetImpl(std::unique_ptr<bV_AnimImpl> pImpl);

private:
    // The road a res path takes to an implementation: the cached resource, the
    // ".anm" file, or the ".xml" file.
    std::unique_ptr<bV_AnimImpl> LoadImpl();
    std::unique_ptr<bV_AnimImpl> LoadImplFromAnm(const std::string& sPath);
    std::unique_ptr<bV_AnimImpl> LoadImplFromXml(const std::string& sPath);
    void ClearBindings();
    // The bound children whose flag a running pass has cleared. A child that leaves
    // during the pass gets its flag back as it goes.
    struct TurnedOff
    {
        void (bV_Object::*setOn)(bool);
        std::vector<bV_Object*> children;
        TurnedOff* pOuter;
    };
    // Runs pass with one flag (visible or input) cleared on every bound child, then
    // gives them their flags back.
    template <typename Pass>
    void WithBoundChildrenOff(bool (bV_Object::*isOn)() const, void (bV_Object::*setOn)(bool), Pass pass);
    void GiveFlagBack(bV_Object* pChild);

    std::unique_ptr<bV_AnimImpl> m_pImpl;
    std::map<std::string, bV_Object*> m_mTagged;
    TurnedOff* m_pTurnedOff = nullptr;
};
