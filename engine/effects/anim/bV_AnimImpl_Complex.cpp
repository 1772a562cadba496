/*
 * Plays a keyframed cut-out animation held in a shared bV_ComplexAnimRes. Selecting a function
 * clones its tracks and the objects they drive into per-animation instances. The instances are
 * indexed by id, nested children too, in m_mById, paired with their tracks in m_vDriven, and
 * sorted by posZ for drawing and picking. Tag parameters are stored in maps, and objects attached
 * by tag in m_mTagged, so that every new selection applies them again. Time runs in seconds;
 * properties express it as frames at 60 per second.
 */
#include "effects/anim/bV_AnimImpl_Complex.h"

#include <algorithm>

#include "core/math/bV_MathUtil.h"
#include "core/values/bV_NumberText.h"
#include "effects/anim/bV_Animation.h"
#include "effects/anim/bV_ComplexAnimRes.h"
#include "effects/particles/bV_PartSysImpl_Rnd.h"
#include "scene/object/bV_Object.h"

bV_AnimImpl_Complex::bV_AnimImpl_Complex() = default;

bV_AnimImpl_Complex::~bV_AnimImpl_Complex() = default;

void bV_AnimImpl_Complex::SetProperties(const bV_DataTable& table)
{
    bV_AnimImpl::SetProperties(table);
    int iFrame = 0;
    // Read after the base call, so a "playing" that restarts at zero is then moved to the given
    // frame; frame 30 sets 0.5 seconds.
    if (table.GetInt("frame", iFrame))
        m_fTime = static_cast<float>(iFrame) / 60.0f;
    if (m_pResource)
        SetTagParameters(table);
    // A held animation is evaluated once with empty frame info, so the new time and parameters
    // show without waiting for playback.
    if (!m_bPlaying)
        Evaluate(bV_FrameInfo());
}

void bV_AnimImpl_Complex::SetTagParameters(const bV_DataTable& table)
{
    for (const std::string& sTag : m_pResource->GetKeyTags())
    {
        if (const bV_Data* pValue = table.Get(sTag))
        {
            // A string value becomes text for the tag, and any other kind is read as a float; each
            // is stored before it is applied, so SelectFunction can apply it again.
            if (pValue->GetType() == Data_String)
                ApplyText(sTag, m_mTextParams[sTag] = pValue->ToString());
            else
                ApplyValue(sTag, m_mValueParams[sTag] = pValue->ToFloat());
            continue;
        }
        // A grid key's tag names its vertices' components as "<tag>_<vertex>_<x|y|u|v>".
        if (sTag.compare(0, 5, "grid_") != 0)
            continue;
        // Every table key starting with the tag is applied under its full key, such as
        // "grid_a_3_x" for the tag "grid_a".
        for (auto it = table.begin(); it != table.end(); ++it)
            if (it->first.compare(0, sTag.size(), sTag) == 0)
                ApplyValue(it->first, m_mValueParams[it->first] = it->second->ToFloat());
    }
    for (const std::string& sTag : m_pResource->GetResTags())
    {
        std::string sValue;
        if (!table.GetString(sTag, sValue))
            continue;
        // "||5" sets frame index 5 on the tag's objects without changing their resource; anything
        // else goes to ApplyRes.
        if (sValue.compare(0, 2, "||") == 0)
            ApplyFrameIndex(sTag, m_mFrameIndexParams[sTag] = TextToInt(sValue.c_str() + 2));
        else
            ApplyRes(sTag, m_mResParams[sTag] = sValue);
    }
    for (const std::string& sTag : m_pResource->GetBlurTags())
    {
        float fBlur = 0.0f;
        if (table.GetFloat(sTag, fBlur))
            ApplyBlur(sTag, m_mBlurParams[sTag] = fBlur);
    }
    for (const std::string& sTag : m_pResource->GetGrayscaleTags())
    {
        bool bGrayscale = false;
        if (table.GetBool(sTag, bGrayscale))
            ApplyGrayscale(sTag, m_mGrayscaleParams[sTag] = bGrayscale);
    }
}

void bV_AnimImpl_Complex::GetProperties(bV_DataTable& table, bool bFull)
{
    bV_AnimImpl::GetProperties(table, bFull);
    table.SetInt("frame", TruncateToInt(m_fTime * 60.0f));
    if (!m_pResource)
        return;
    for (const std::string& sTag : m_pResource->GetKeyTags())
    {
        // A tag with both a float and a text stored reports only the float.
        if (const auto it = m_mValueParams.find(sTag); it != m_mValueParams.end())
            table.SetFloat(sTag, it->second);
        else if (const auto itText = m_mTextParams.find(sTag); itText != m_mTextParams.end())
            table.SetString(sTag, itText->second);
    }
    for (const std::string& sTag : m_pResource->GetResTags())
    {
        if (const auto it = m_mResParams.find(sTag); it != m_mResParams.end())
            table.SetString(sTag, it->second);
        else if (const auto itFrame = m_mFrameIndexParams.find(sTag); itFrame != m_mFrameIndexParams.end())
            table.SetString(sTag, "||" + std::to_string(itFrame->second));
    }
    for (const auto& [sTag, fBlur] : m_mBlurParams)
        table.SetFloat(sTag, fBlur);
    for (const auto& [sTag, bGrayscale] : m_mGrayscaleParams)
        table.SetBool(sTag, bGrayscale);
    if (!bFull)
        return;
    bV_DataArray* pNames = table.NewArray("anim_funcs");
    for (const auto& entry : m_pResource->GetFunctions())
        pNames->PushString(entry.first);
}

void bV_AnimImpl_Complex::SetResource(std::shared_ptr<bV_Resource> pResource)
{
    // A resource of another kind casts to null and leaves no resource; m_bCalcType then keeps its
    // last value.
    m_pResource = std::dynamic_pointer_cast<bV_ComplexAnimRes>(pResource);
    if (m_pResource)
        m_bCalcType = m_pResource->GetCalcType();
}

void bV_AnimImpl_Complex::LoadXml(const tinyxml2::XMLDocument& document)
{
    SetResource(bV_ComplexAnimRes::ShareFromXml(m_pOwner->GetRes(), document));
}

bool bV_AnimImpl_Complex::LoadBinary(bV_ByteReader& reader)
{
    std::shared_ptr<bV_Resource> pShared = bV_ComplexAnimRes::ShareFromBinary(m_pOwner->GetRes(), reader);
    if (!pShared)
        return false;
    SetResource(std::move(pShared));
    return true;
}

void bV_AnimImpl_Complex::LoadGraphic()
{
    const std::string sFolder = OwnerFolder();
    // Instances are loaded before the shared resource, both from the owner's folder.
    for (const auto& pInstance : m_vInstances)
        pInstance->LoadGraphic(sFolder);
    if (m_pResource)
        m_pResource->LoadGraphic(sFolder);
}

void bV_AnimImpl_Complex::UnloadGraphic()
{
    for (const auto& pInstance : m_vInstances)
        pInstance->UnloadGraphic();
    if (m_pResource)
        m_pResource->UnloadGraphic();
}

bV_Object* bV_AnimImpl_Complex::Pick(const bV_InputEvent& event, bV_Object* pPicked, const bV_RenderState& state)
{
    // Walks back to front: instances are sorted by ascending posZ and drawn in that order, so the
    // one drawn last is tried first.
    for (auto it = m_vInstances.rbegin(); it != m_vInstances.rend(); ++it)
    {
        SAnimObject& instance = **it;
        // What is not drawn this frame takes no input either.
        if (!instance.updated)
            continue;
        pPicked = instance.Pick(event, pPicked, state);
        if (!instance.boundObject)
            continue;
        // A bound object is picked in the instance's place, with the instance's world matrix
        // combined with the owner's as its parent.
        bV_RenderState placed = instance.curState;
        placed.worldMatrix = instance.curState.worldMatrix * state.worldMatrix;
        pPicked = instance.boundObject->Pick(event, pPicked, placed);
    }
    return pPicked;
}

void bV_AnimImpl_Complex::Draw(bV_Render* pRender, const bV_RenderState& state)
{
    for (const auto& pInstance : m_vInstances)
        pInstance->Draw(pRender, state);
}

bV_AnimImpl_Complex::SAnimObject* bV_AnimImpl_Complex::FindInstance(int iId) const
{
    const auto it = m_mById.find(iId);
    return it == m_mById.end() ? nullptr : it->second;
}

bV_AnimImpl_Complex::SAnimObject* bV_AnimImpl_Complex::FindTagged(const std::string& sTag) const
{
    for (const auto& pInstance : m_vInstances)
    {
        // The first match in draw order wins, searching each top-level instance and then its
        // nested objects.
        if (pInstance->animTag == sTag)
            return pInstance.get();
        if (SAnimObject* pNested = pInstance->FindByTag(sTag))
            return pNested;
    }
    return nullptr;
}

void bV_AnimImpl_Complex::AttachTaggedObject(const std::string& sTag, bV_Object* pObject)
{
    // The binding is remembered so SelectFunction can bind the tag again after the function
    // changes; only the first instance carrying the tag is bound.
    m_mTagged[sTag] = pObject;
    if (SAnimObject* pTagged = FindTagged(sTag))
        pTagged->boundObject = pObject;
}

void bV_AnimImpl_Complex::DetachTaggedObject(const std::string& sTag)
{
    m_mTagged.erase(sTag);
    if (SAnimObject* pTagged = FindTagged(sTag))
        pTagged->boundObject = nullptr;
}

void bV_AnimImpl_Complex::OnChildRemoved(bV_Object* pChild)
{
    // Removes every tag bound to the child, then clears the child from all indexed objects, nested
    // ones included.
    for (auto it = m_mTagged.begin(); it != m_mTagged.end();)
        it = it->second == pChild ? m_mTagged.erase(it) : std::next(it);
    ForEachInstance([pChild](SAnimObject& object) {
        if (object.boundObject == pChild)
            object.boundObject = nullptr;
    });
}

bool bV_AnimImpl_Complex::GetTaggedObjectMatrix(const std::string& sTag, bV_Mat4& mOut)
{
    const SAnimObject* pTagged = FindTagged(sTag);
    if (!pTagged || !pTagged->boundObject)
        return false;
    bV_RenderState placed;
    // The bound object's own state is computed against a default parent, then placed by the tagged
    // instance's current world matrix.
    pTagged->boundObject->ComputeRenderState(placed, bV_RenderState(), 0);
    mOut = placed.worldMatrix * pTagged->curState.worldMatrix;
    return true;
}

template <typename Visit>
void bV_AnimImpl_Complex::ForEachInstance(Visit visit)
{
    // Visits objects through the id index, so nested children are reached as well as top-level
    // instances.
    for (const auto& entry : m_mById)
        visit(*entry.second);
}

void bV_AnimImpl_Complex::ApplyText(const std::string& sTag, const std::string& sText)
{
    if (!m_pFunction)
        return;
    // Text and float parameters go to the function's tracks rather than to the instances.
    for (const auto& entry : m_pFunction->objects)
        entry.second->SetText(sTag, sText);
}

void bV_AnimImpl_Complex::ApplyValue(const std::string& sKey, float fValue)
{
    if (!m_pFunction)
        return;
    for (const auto& entry : m_pFunction->objects)
        entry.second->ApplyParam(sKey, fValue);
}

// "name|frame", "name" alone, or "|frame" for the frame alone over an empty name.
void bV_AnimImpl_Complex::ApplyRes(const std::string& sTag, const std::string& sValue)
{
    // "hero|2" gives the name "hero" and frame 2; "hero" alone gives frame -1, which leaves frames
    // as they are; "|3" sets frame 3 and an empty name.
    const size_t uBar = sValue.find('|');
    const std::string sName = sValue.substr(0, uBar);
    const bool bHasFrame = uBar != std::string::npos;
    const int iFrame = bHasFrame ? TextToInt(sValue.c_str() + uBar + 1) : -1;
    const std::string sFolder = OwnerFolder();
    ForEachInstance([&](SAnimObject& object) {
        if (object.resTag != sTag)
            return;
        if (iFrame >= 0 && iFrame != object.frame)
        {
            object.frame = iFrame;
            object.dirty = true;
        }
        // A new name drops the old texture and loads the new one from the owner's folder.
        if (sName != object.res)
        {
            object.res = sName;
            object.texture.reset();
            object.LoadTexture(sFolder);
        }
    });
}

void bV_AnimImpl_Complex::ApplyFrameIndex(const std::string& sTag, int iFrame)
{
    ForEachInstance([&](SAnimObject& object) {
        if (object.resTag != sTag || object.frame == iFrame)
            return;
        object.frame = iFrame;
        object.dirty = true;
    });
}

void bV_AnimImpl_Complex::ApplyBlur(const std::string& sTag, float fBlur)
{
    ForEachInstance([&](SAnimObject& object) {
        if (object.blurTag == sTag)
            object.blur = fBlur;
    });
}

void bV_AnimImpl_Complex::ApplyGrayscale(const std::string& sTag, bool bGrayscale)
{
    ForEachInstance([&](SAnimObject& object) {
        if (object.grayscaleTag == sTag)
            object.grayscale = bGrayscale;
    });
}

void bV_AnimImpl_Complex::OnFunctionChanged(const std::string& sOldName, const std::string& sNewName)
{
    // A change of name discards the cloned function and every instance; the index and the driven
    // list hold pointers into them, so they are cleared too.
    if (sOldName != sNewName)
    {
        m_pFunction.reset();
        m_vInstances.clear();
        m_mById.clear();
        m_vDriven.clear();
    }
    // Also runs when the name is unchanged but nothing was selected yet, such as when the name was
    // set before a resource existed.
    if (!m_pFunction)
        SelectFunction();
}

namespace
{
void IndexById(bV_ComplexAnimRes::SAnimObject& object, std::map<int, bV_ComplexAnimRes::SAnimObject*>& mById)
{
    mById[object.id] = &object;
    for (const auto& pChild : object.children)
        IndexById(*pChild, mById);
}
} // namespace

void bV_AnimImpl_Complex::SelectFunction()
{
    if (!m_pResource)
        return;
    const auto& mFunctions = m_pResource->GetFunctions();
    const auto itFunction = mFunctions.find(m_sAnimFunc);
    if (itFunction == mFunctions.end())
        return;
    // Parameters reach the cloned tracks before any instance exists, since ApplyValue and
    // ApplyText work on the function alone.
    m_pFunction = itFunction->second->Clone();
    for (const auto& [sKey, fValue] : m_mValueParams)
        ApplyValue(sKey, fValue);
    for (const auto& [sTag, sText] : m_mTextParams)
        ApplyText(sTag, sText);
    for (const auto& entry : m_pFunction->objects)
    {
        const auto& vObjects = m_pResource->GetObjects();
        // Only resource objects that the function has tracks for become instances; ids without a
        // matching object are skipped.
        const auto itObject = std::find_if(vObjects.begin(), vObjects.end(),
                                           [&entry](const auto& pObject) { return pObject->id == entry.first; });
        if (itObject == vObjects.end())
            continue;
        std::unique_ptr<SAnimObject> pCopy = (*itObject)->Clone();
        if (!pCopy->animTag.empty())
        {
            const auto itTagged = m_mTagged.find(pCopy->animTag);
            if (itTagged != m_mTagged.end())
                pCopy->boundObject = itTagged->second;
        }
        m_vInstances.push_back(std::move(pCopy));
    }
    for (const auto& pInstance : m_vInstances)
        IndexById(*pInstance, m_mById);
    for (const auto& [iId, pTracks] : m_pFunction->objects)
        if (SAnimObject* pObject = FindInstance(iId))
            m_vDriven.emplace_back(pObject, pTracks.get());
    for (const auto& [sTag, sValue] : m_mResParams)
        ApplyRes(sTag, sValue);
    for (const auto& [sTag, iFrame] : m_mFrameIndexParams)
        ApplyFrameIndex(sTag, iFrame);
    for (const auto& [sTag, fBlur] : m_mBlurParams)
        ApplyBlur(sTag, fBlur);
    for (const auto& [sTag, bGrayscale] : m_mGrayscaleParams)
        ApplyGrayscale(sTag, bGrayscale);
    // Sorting moves only the owning pointers, so the addresses in m_mById and m_vDriven stay
    // valid; the stable sort keeps file order for equal posZ.
    std::stable_sort(m_vInstances.begin(), m_vInstances.end(),
                     [](const auto& pA, const auto& pB) { return pA->posZ < pB->posZ; });
}

void bV_AnimImpl_Complex::Play(const std::string& sFunction, const bV_DataScriptFunction& endTrigger)
{
    const std::string sOldName = m_sAnimFunc;
    bV_AnimImpl::Play(sFunction, endTrigger);
    OnFunctionChanged(sOldName, m_sAnimFunc);
    // If the resource lacks the function, playing stays set but nothing is selected, so Update
    // does nothing.
    if (!m_pResource || m_pResource->GetFunctions().count(m_sAnimFunc) == 0)
        return;
    m_fTime = 0.0f;
    if (!m_pFunction)
        return;
    ResetLoopOffsets();
    RestartParticles();
    Evaluate(bV_FrameInfo());
}

void bV_AnimImpl_Complex::Stop()
{
    m_bPlaying = false;
    StopParticles();
    m_fTime = 0.0f;
    Evaluate(bV_FrameInfo());
}

void bV_AnimImpl_Complex::Pause(bool bPause)
{
    m_bPlaying = !bPause;
    ForEachInstance([bPause](SAnimObject& object) {
        if (!object.particleSystem)
            return;
        // Every particle system is paused or resumed and marked not started.
        object.particleStarted = false;
        object.particleSystem->SetPause(bPause);
    });
}

void bV_AnimImpl_Complex::ResetLoopOffsets()
{
    for (const auto& entry : m_pFunction->objects)
        for (const auto& pTrack : entry.second->tracks)
            pTrack->loopOffset = 0.0f;
}

void bV_AnimImpl_Complex::Update(const bV_FrameInfo& frameInfo)
{
    if (!m_pFunction || !m_bPlaying || m_sAnimFunc.empty())
        return;
    m_fTime += frameInfo.dt;
    const float fDuration = m_pFunction->duration;
    // With duration 2, time 1.9 and dt 0.25, the time reaches 2.15: a looping function wraps to
    // 0.15, and one that does not loop is held at 2 and finishes. Only one duration is taken off
    // per frame.
    if (m_fTime >= fDuration)
    {
        if (!m_pFunction->loop)
        {
            m_fTime = fDuration;
            FinishPlaying();
        }
        else
        {
            m_fTime -= fDuration;
            ResetLoopOffsets();
            LoopParticles();
        }
    }
    // The pose is evaluated even on the frame that finishes, so a finished function is posed at
    // its end time.
    Evaluate(frameInfo);
}
