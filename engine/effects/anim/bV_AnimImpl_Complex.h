#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "effects/anim/bV_AnimImpl.h"
#include "effects/anim/bV_ComplexAnimRecords.h"

// Cut-out animations: a tree of sub-objects (textured quads or meshes, texts, embedded
// particle systems, places for bound scene objects) and named functions whose tracks
// key the sub-objects' properties over time. The description is a shared resource
// (bV_ComplexAnimRes); each player copies the function it plays and the top-level
// sub-objects that function animates, so that what scripts set by tag changes only
// this player's copy.
//
// Each evaluation resets the copies, lets every track write its value at the current
// time, then places the copies from the top down. A sub-object that no track wrote
// into this evaluation is neither placed nor drawn, nor are its children.
//
// Script-settable parameters (key values and texts by tag, textures, frames, blur and
// grayscale by tag) are kept by this player and applied again to every function it
// selects later.
class bV_AnimImpl_Complex : public bV_AnimImpl
{
public:
    using bV_ComplexAnimRes = ::bV_ComplexAnimRes;
    using SAnimObject = bV_ComplexAnimRes::SAnimObject;
    using SFunction = bV_ComplexAnimRes::SFunction;

    bV_AnimImpl_Complex();
    ~bV_AnimImpl_Complex() override;

    // The base keys, "frame" (time in 60ths of a second), then the resource's tags:
    // key tags (a text or a number), res tags ("name|frame" or "||frame"), blur tags
    // and grayscale tags. A player that is not playing shows the change at once.
    void SetProperties(const bV_DataTable& table) override;
    // The base keys, "frame", the stored parameters by tag, and with bFull
    // "anim_funcs", the function names in ascending order.
    void GetProperties(bV_DataTable& table, bool bFull) override;
    // Keeps a cut-out animation resource; anything else leaves the player without one.
    void SetResource(std::shared_ptr<bV_Resource> pResource) override;
    bool LoadBinary(bV_ByteReader& reader) override;
    void LoadXml(const tinyxml2::XMLDocument& document) override;
    void LoadGraphic() override;
    void UnloadGraphic() override;
    void Update(const bV_FrameInfo& frameInfo) override;
    // Bound objects, front to back.
    bV_Object* Pick(const bV_InputEvent& event, bV_Object* pPicked, const bV_RenderState& state) override;
    void Draw(bV_Render* pRender, const bV_RenderState& state) override;
    // Restarts the function from time 0, with its particle systems.
    void Play(const std::string& sFunction, const bV_DataScriptFunction& endTrigger) override;
    // Back to time 0, not playing; the particle systems stop.
    void Stop() override;
    // Holds the time; the sub-objects keep drawing as last evaluated, the particle
    // systems are paused and not drawn until the next evaluation.
    void Pause(bool bPause) override;
    void AttachTaggedObject(const std::string& sTag, bV_Object* pObject) override;
    void DetachTaggedObject(const std::string& sTag) override;
    bool GetTaggedObjectMatrix(const std::string& sTag, bV_Mat4& mOut) override;
    // A changed name drops the copies; then the function named animfunc is selected
    // unless one is.
    void OnFunctionChanged(const std::string& sOldName, const std::string& sNewName) override;
    void OnChildRemoved(bV_Object* pChild) override;

    const std::shared_ptr<bV_ComplexAnimRes>& GetResource() const { return m_pResource; }
    // Seconds into the current function.
    float GetTime() const { return m_fTime; }
    // The copy of the selected function, or null.
    const SFunction* GetCurrentFunction() const { return m_pFunction.get(); }
    // A copy (top-level or nested) by sub-object id, or null.
    SAnimObject* FindInstance(int iId) const;

private:
    // Stored parameters, applied to the current function and its copies.
    void ApplyText(const std::string& sTag, const std::string& sText);
    void ApplyValue(const std::string& sKey, float fValue);
    void ApplyRes(const std::string& sTag, const std::string& sValue);
    void ApplyFrameIndex(const std::string& sTag, int iFrame);
    void ApplyBlur(const std::string& sTag, float fBlur);
    void ApplyGrayscale(const std::string& sTag, bool bGrayscale);
    void SetTagParameters(const bV_DataTable& table);
    // Every copy, nested ones included, in id-map order.
    template <typename Visit>
    void ForEachInstance(Visit visit);

    // Time and tracks.
    void SelectFunction();
    void ResetLoopOffsets();
    // The tracks' values at the current time into the copies, then their placing.
    void Evaluate(const bV_FrameInfo& frameInfo);
    void EvaluateTrack(SAnimObject& object, bV_ComplexAnimRes::SAnimLine& track, bool& bFinished);
    // The particle systems of the copies when the function restarts, stops or loops.
    void RestartParticles();
    void StopParticles();
    void LoopParticles();

    // The copy that binds the tag: a top-level one carrying it, else the first
    // descendant carrying it, in copy order.
    SAnimObject* FindTagged(const std::string& sTag) const;

    std::shared_ptr<bV_ComplexAnimRes> m_pResource;
    bool m_bCalcType = false;
    std::unique_ptr<SFunction> m_pFunction;
    std::vector<std::unique_ptr<SAnimObject>> m_vInstances;
    std::map<int, SAnimObject*> m_mById;
    // The current function's track sets in id order, each with the copy it drives;
    // sets whose sub-object has no copy are left out.
    std::vector<std::pair<SAnimObject*, bV_ComplexAnimRes::SAnimFunctionObject*>> m_vDriven;
    float m_fTime = 0.0f;
    std::map<std::string, bV_Object*> m_mTagged;

    std::map<std::string, float> m_mValueParams;
    std::map<std::string, std::string> m_mTextParams;
    std::map<std::string, std::string> m_mResParams;
    std::map<std::string, int> m_mFrameIndexParams;
    std::map<std::string, float> m_mBlurParams;
    std::map<std::string, bool> m_mGrayscaleParams;
};
