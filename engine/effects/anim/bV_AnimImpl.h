#pragma once

#include <memory>
#include <string>

#include "core/math/bV_FrameInfo.h"
#include "core/math/bV_Mat4.h"
#include "core/math/bV_Rect.h"
#include "core/math/bV_RenderState.h"
#include "core/values/bV_Data.h"
#include "platform/window/bV_InputEvent.h"

namespace tinyxml2
{
class XMLDocument;
}

class bV_Animation;
class bV_ByteReader;
class bV_Object;
class bV_Render;
class bV_Resource;
class bV_Texture;

// What an "anim" object plays: one kind of animation file (a flip-book over an atlas,
// a keyframed cut-out animation, a Flash-style sprite timeline). The animation object
// creates the implementation that fits the file it was given and forwards its
// properties, per-frame step, drawing and picking to it; the bv.obj.anim. script
// functions call it directly.
//
// The base keeps what every kind shares: whether it plays, the current function (a
// named clip) and the end trigger, a script function queued when a function that does
// not loop ends. The operations a kind does not need keep the base behaviour, which
// does nothing or answers "none".
class bV_AnimImpl
{
public:
    bV_AnimImpl();
    virtual ~bV_AnimImpl();

    bV_AnimImpl(const bV_AnimImpl&) = delete;
    bV_AnimImpl& operator=(const bV_AnimImpl&) = delete;

    // "animfunc" (the function changes without playing), "endtrig" and "playing": true
    // plays the current function from its start, false only holds it where it is.
    virtual void SetProperties(const bV_DataTable& table);
    // "playing", "animfunc" and "endtrig".
    virtual void GetProperties(bV_DataTable& table, bool bFull);
    // A shared resource that the resource hub held for the animation's path.
    virtual void SetResource(std::shared_ptr<bV_Resource> pResource);
    // The ".anm" road: the reader stands after the kind tag. False leaves nothing usable.
    virtual bool LoadBinary(bV_ByteReader& reader) = 0;
    // The ".xml" road: a parsed document whose root element is "animation".
    virtual void LoadXml(const tinyxml2::XMLDocument& document) = 0;
    virtual std::shared_ptr<bV_Texture> GetTexture();
    virtual void LoadGraphic() = 0;
    virtual void UnloadGraphic() = 0;
    virtual void Update(const bV_FrameInfo& frameInfo) = 0;
    // Parts drawn by the animation that take pointer input; pPicked when none is hit.
    virtual bV_Object* Pick(const bV_InputEvent& event, bV_Object* pPicked, const bV_RenderState& state);
    // state is the owner's world render state.
    virtual void Draw(bV_Render* pRender, const bV_RenderState& state) = 0;
    virtual void Play(const std::string& sFunction, const bV_DataScriptFunction& endTrigger);
    virtual void Stop();
    virtual void Pause(bool bPause);
    virtual bool IsPlaying() const;
    virtual void SetFrame(int iFrame);
    // Makes the owner's direct child sChild follow the animation's element sObjectId.
    virtual void AttachChildToObj(const std::string& sChild, const std::string& sObjectId);
    // The owner's child carrying the anim tag sTag is drawn by the animation's element
    // of that tag, until it is detached.
    virtual void AttachTaggedObject(const std::string& sTag, bV_Object* pObject);
    virtual void DetachTaggedObject(const std::string& sTag);
    virtual bV_Rect GetDrawRect();
    // Where the element of the tag places a bound object, in the animation's own space.
    virtual bool GetTaggedObjectMatrix(const std::string& sTag, bV_Mat4& mOut);
    virtual void OnFunctionChanged(const std::string& sOldName, const std::string& sNewName);
    // The owner's child is leaving it (removed or deleted): nothing may keep pointing at it.
    virtual void OnChildRemoved(bV_Object* pChild);

    void SetOwner(bV_Animation* pOwner) { m_pOwner = pOwner; }
    bV_Animation* GetOwner() const { return m_pOwner; }
    const std::string& GetAnimFunc() const { return m_sAnimFunc; }
    const bV_DataScriptFunction& GetEndTrigger() const { return m_endTrigger; }

protected:
    // A function that does not loop has ended: playing stops and the end trigger is
    // queued for the next flush with the owner's name as sender. The trigger stays, so
    // playing again fires it again.
    void FinishPlaying();
    // The owner's res path with '/' separators, cut after its last '/': the folder that
    // names in the animation's files are relative to.
    std::string OwnerFolder() const;

    bV_Animation* m_pOwner = nullptr;
    bool m_bPlaying = false;
    bV_DataScriptFunction m_endTrigger;
    std::string m_sAnimFunc;
};
