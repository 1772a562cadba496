// What a player's copy of a cut-out animation's sub-object does each evaluation:
// reset, placing under its parent, drawing (crop rectangle, bound object, textured quad
// or mesh, text, children, particles), picking its children's bound objects, copying.

#include <cmath>

#include "effects/anim/bV_ComplexAnimRecords.h"
#include "effects/particles/bV_PartSysImpl_Rnd.h"
#include "platform/render/bV_Render.h"
#include "platform/texture/bV_Texture.h"
#include "scene/text/bV_Text.h"

namespace
{
using SAnimObject = bV_ComplexAnimRes::SAnimObject;

// Turns (x, y) by the angle the way a matrix rotated by it turns a point.
void RotateOffset(float& fX, float& fY, float fAngle)
{
    if (fAngle == 0.0f)
        return;
    const float fCos = std::cos(fAngle);
    const float fSin = std::sin(fAngle);
    const float fTurnedX = fX * fCos + fY * fSin;
    fY = -fX * fSin + fY * fCos;
    fX = fTurnedX;
}

// The product L x P of a 2D transform L = (a, b; c, d; x, y), the rest of L being the
// identity, and any matrix P: what bV_Mat4's Scale, Rotate, Translate and Multiply make
// of it, without their four full products.
bV_Mat4 PlaceUnder(float fA, float fB, float fC, float fD, float fX, float fY, const bV_Mat4& mParent)
{
    const float* p = mParent.m;
    bV_Mat4 mOut;
    for (int c = 0; c < 4; ++c)
    {
        mOut.m[c] = fA * p[c] + fB * p[4 + c];
        mOut.m[4 + c] = fC * p[c] + fD * p[4 + c];
        mOut.m[8 + c] = p[8 + c];
        mOut.m[12 + c] = fX * p[c] + fY * p[4 + c] + p[12 + c];
    }
    return mOut;
}

// A sub-object's matrix is such a 2D transform: it is built from one under its parents.
bV_Mat4 PlaceUnder(const bV_Mat4& mOwn, const bV_Mat4& mParent)
{
    const float* m = mOwn.m;
    return PlaceUnder(m[0], m[1], m[4], m[5], m[12], m[13], mParent);
}

float RowLength(const bV_Mat4& m, int iRow)
{
    return std::hypot(m.m[iRow * 4], m.m[iRow * 4 + 1]);
}

// The vertices of every sub-object that any player draws go through this one list,
// emptied before each sub-object; all drawing happens on the main thread.
bV_VertexList& ScratchVertices()
{
    static bV_VertexList vertices;
    return vertices;
}

void FollowScale(const SAnimObject& object)
{
    bool bScaleX = false;
    bool bScaleY = false;
    object.HasScaleDependency(bScaleX, bScaleY);
    if (!bScaleX && !bScaleY)
        return;
    bV_PartSysImpl_Rnd& system = *object.particleSystem;
    const bV_Mat4& m = object.curState.worldMatrix;
    system.SetSpawnScale(bScaleX ? RowLength(m, 0) : system.GetSpawnScaleX(),
                         bScaleY ? RowLength(m, 1) : system.GetSpawnScaleY());
}


// A free system lives in the animation's space: new particles are born where the
// sub-object's draw offset lies, scaled and turned by it and its ancestors, and those
// already born stay where they are. A system follows its sub-object's scale on the
// axes its depend params name.
void StepParticles(SAnimObject& object, const bV_FrameInfo& frameInfo)
{
    bV_PartSysImpl_Rnd& system = *object.particleSystem;
    const float fSavedX = system.GetSpawnScaleX();
    const float fSavedY = system.GetSpawnScaleY();
    if (object.particleFree)
    {
        float fOffsetX = object.animScaleX * object.drawOffX;
        float fOffsetY = object.animScaleY * object.drawOffY;
        RotateOffset(fOffsetX, fOffsetY, object.animAngle);
        for (const SAnimObject* pAncestor = object.parent; pAncestor; pAncestor = pAncestor->parent)
        {
            fOffsetX *= pAncestor->animScaleX;
            fOffsetY *= pAncestor->animScaleY;
            RotateOffset(fOffsetX, fOffsetY, pAncestor->animAngle);
        }
        const float fX = object.curState.worldMatrix.m[12] + fOffsetX;
        const float fY = object.curState.worldMatrix.m[13] + fOffsetY;
        if (system.GetTime() == 0.0f)
            system.SetOrigin(fX, fY);
        else
            system.PlaceOrigin(fX, fY);
        FollowScale(object);
    }
    system.Update(frameInfo);
    system.SetSpawnScale(fSavedX, fSavedY);
}

// The texture's frame as a quad, or, with mesh triangles and vertices, as the mesh
// laid over the frame around its centre. A triangle naming a vertex the current key
// lacks is left out.
void DrawImage(const SAnimObject& object, bV_Render* pRender, const bV_RenderState& state)
{
    const std::shared_ptr<bV_Texture>& texture = object.texture;
    if (!texture || !texture->GetDeviceTexture(state.frame))
        return;
    const bV_Rect rect = texture->GetFrameRect(state.frame);
    const bV_Rect uv = texture->GetFrameUV(state.frame);
    const float* m = state.worldMatrix.m;
    const float fAlpha = std::fmin(std::fmax(state.alpha, 0.0f), 1.0f);
    bV_VertexList& vertices = ScratchVertices();
    vertices.Clear();
    const auto add = [&](float fX, float fY, float fU, float fV) {
        vertices.AddVertex(m[0] * fX + m[4] * fY + m[12], m[1] * fX + m[5] * fY + m[13], fU, fV, state.colorR,
                           state.colorG, state.colorB, fAlpha);
    };
    const std::vector<bV_ComplexAnimRes::SVertex>& meshVertices = object.meshVertices;
    if (object.meshIndices && object.meshIndices->GetCount() > 0 && !meshVertices.empty())
    {
        const float fLeft = state.drawoffX - rect.w / 2.0f;
        const float fTop = state.drawoffY - rect.h / 2.0f;
        const std::vector<uint16_t>& vIndices = object.meshIndices->m_vIndices;
        for (size_t i = 0; i + 2 < vIndices.size(); i += 3)
        {
            if (vIndices[i] >= meshVertices.size() || vIndices[i + 1] >= meshVertices.size() ||
                vIndices[i + 2] >= meshVertices.size())
                continue;
            for (size_t k = i; k < i + 3; ++k)
            {
                const bV_ComplexAnimRes::SVertex& vertex = meshVertices[vIndices[k]];
                add(vertex.x + fLeft, vertex.y + fTop, uv.x + vertex.tu * uv.w, uv.y + vertex.tv * uv.h);
            }
        }
    }
    else
    {
        const float fLeft = rect.x + state.drawoffX;
        const float fTop = rect.y + state.drawoffY;
        const float fRight = fLeft + rect.w;
        const float fBottom = fTop + rect.h;
        const float fU1 = uv.x + uv.w;
        const float fV1 = uv.y + uv.h;
        add(fLeft, fTop, uv.x, uv.y);
        add(fRight, fTop, fU1, uv.y);
        add(fLeft, fBottom, uv.x, fV1);
        add(fRight, fBottom, fU1, fV1);
        add(fLeft, fBottom, uv.x, fV1);
        add(fRight, fTop, fU1, uv.y);
    }
    if (vertices.GetVertexCount() == 0)
        return;
    // The vertices carry colour, alpha and placing; the batch takes the rest.
    bV_RenderState batch;
    batch.frame = state.frame;
    batch.blendmode = state.blendmode;
    batch.grayscale = state.grayscale;
    batch.blurRadius = state.blurRadius;
    pRender->DrawVertexList(texture, vertices, batch);
}

} // namespace

void SAnimObject::ResetState()
{
    if (dirty)
    {
        baseState = bV_RenderState();
        if (posX != 0.0f || posY != 0.0f)
            baseState.worldMatrix.Translate(posX, posY);
        baseState.drawoffX = drawOffX;
        baseState.drawoffY = drawOffY;
        baseState.blendmode = blendMode;
        baseState.frame = frame;
        baseState.blurRadius = blur;
        baseState.grayscale = grayscale ? 1.0f : 0.0f;
        dirty = false;
    }
    curState = baseState;
    animX = 0.0f;
    animY = 0.0f;
    animScaleX = 1.0f;
    animScaleY = 1.0f;
    animAngle = 0.0f;
    updated = false;
    particleStarted = false;
    for (const auto& pChild : children)
        pChild->ResetState();
}

void SAnimObject::UpdateTransform(const bV_RenderState& parentState, bool bCalcType, const bV_FrameInfo& frameInfo)
{
    if (!updated)
        return;
    float fMoveX = animX + posX;
    float fMoveY = animY + posY;
    if (bCalcType)
    {
        fMoveX -= drawOffX;
        fMoveY -= drawOffY;
        if (parent)
        {
            fMoveX += parentState.drawoffX;
            fMoveY += parentState.drawoffY;
        }
    }
    // Scaled, then turned (as bV_Mat4::Rotate turns), then moved, then under the parent.
    const float fCos = animAngle == 0.0f ? 1.0f : std::cos(animAngle);
    const float fSin = animAngle == 0.0f ? 0.0f : std::sin(animAngle);
    curState.worldMatrix = PlaceUnder(animScaleX * fCos, -animScaleX * fSin, animScaleY * fSin, animScaleY * fCos,
                                      fMoveX, fMoveY, parentState.worldMatrix);
    curState.alpha *= parentState.alpha;
    curState.colorR *= parentState.colorR;
    curState.colorG *= parentState.colorG;
    curState.colorB *= parentState.colorB;
    curState.blurRadius = blur + parentState.blurRadius;
    curState.grayscale = grayscale || parentState.grayscale != 0.0f ? 1.0f : 0.0f;
    if (particleSystem && particleStarted)
        StepParticles(*this, frameInfo);
    for (const auto& pChild : children)
        pChild->UpdateTransform(curState, bCalcType, frameInfo);
}

void SAnimObject::Draw(bV_Render* pRender, const bV_RenderState& ownerState)
{
    if (!updated)
        return;
    const bV_Mat4 mWorld = PlaceUnder(curState.worldMatrix, ownerState.worldMatrix);
    bool bClipped = false;
    if (cropInit)
    {
        // The rectangle stays upright: only its corner follows the rotation.
        const SCropRect rect = animCrop.value_or(crop);
        const bV_Vec3 vCorner = mWorld.Transform(bV_Vec3(rect.x, rect.y, 0.0f));
        bClipped = pRender->PushClipRect(
            bV_Rect(vCorner.x, vCorner.y, rect.w * RowLength(mWorld, 0), rect.h * RowLength(mWorld, 1)));
    }
    bV_RenderState state = curState;
    state.alpha *= ownerState.alpha;
    state.colorR *= ownerState.colorR;
    state.colorG *= ownerState.colorG;
    state.colorB *= ownerState.colorB;
    state.worldMatrix = mWorld;
    state.blurRadius += ownerState.blurRadius;
    if (ownerState.blendmode != 0)
        state.blendmode = ownerState.blendmode;
    state.grayscale = curState.grayscale != 0.0f || ownerState.grayscale != 0.0f ? 1.0f : 0.0f;
    if (state.alpha > 0.0f)
    {
        if (boundObject)
            boundObject->Draw(pRender, state);
        else
        {
            DrawImage(*this, pRender, state);
            if (text)
            {
                bV_RenderState textState = state;
                textState.worldMatrix.SetIdentity();
                textState.worldMatrix.Translate(textOffsetX, textOffsetY);
                textState.worldMatrix = textState.worldMatrix * mWorld;
                text->Draw(pRender, textState);
            }
        }
    }
    for (const auto& pChild : children)
        pChild->Draw(pRender, ownerState);
    if (particleStarted && particleSystem)
        DrawParticles(pRender, state, ownerState);
    if (bClipped)
        pRender->PopClipRect();
}

// A system that is not free lives in the sub-object's space; a free one in the
// owner's, taking over from the sub-object what its depend params name.
void SAnimObject::DrawParticles(bV_Render* pRender, const bV_RenderState& drawState,
                                const bV_RenderState& ownerState)
{
    if (!particleFree)
    {
        particleSystem->Draw(*pRender, drawState);
        return;
    }
    if (dependParams.empty())
    {
        particleSystem->Draw(*pRender, ownerState);
        return;
    }
    bV_RenderState taken;
    bool bPosition = false;
    bool bScale = false;
    bool bAngle = false;
    int iTransformKinds = 0;
    float fShiftX = 0.0f;
    float fShiftY = 0.0f;
    for (const SDependendParam& param : dependParams)
    {
        switch (param.kind)
        {
        case kAnimParamPosX:
        case kAnimParamPosY: bPosition = true; ++iTransformKinds; break;
        case kAnimParamScaleX:
        case kAnimParamScaleY: bScale = true; ++iTransformKinds; break;
        case kAnimParamAngle: bAngle = true; ++iTransformKinds; break;
        case kAnimParamAlpha: taken.alpha = drawState.alpha; break;
        case kAnimParamColorR: taken.colorR = drawState.colorR; break;
        case kAnimParamColorG: taken.colorG = drawState.colorG; break;
        case kAnimParamColorB: taken.colorB = drawState.colorB; break;
        case kComplexParamBlendMode: taken.blendmode = drawState.blendmode; break;
        case kComplexParamOffsetX:
            taken.drawoffX = fShiftX = drawState.drawoffX / 2.0f;
            ++iTransformKinds;
            break;
        case kComplexParamOffsetY:
            taken.drawoffY = fShiftY = drawState.drawoffY / 2.0f;
            ++iTransformKinds;
            break;
        default: break;
        }
    }
    const bV_Mat4& m = drawState.worldMatrix;
    bV_Mat4& mTaken = taken.worldMatrix;
    if (iTransformKinds >= 7)
        mTaken = m;
    else if (bScale && bAngle)
    {
        const float fScaleX = RowLength(m, 0);
        const float fScaleY = RowLength(m, 1);
        mTaken.Scale(fScaleX, fScaleY);
        // A sub-object scaled to nothing has no direction to take over.
        if (fScaleX != 0.0f && fScaleY != 0.0f)
            mTaken.Rotate(bV_Vec2(m.m[4] / fScaleY, m.m[0] / fScaleX).Angle());
        mTaken.Translate(m.m[12] - fShiftX, m.m[13] - fShiftY);
    }
    else if (bPosition)
        mTaken.Translate(m.m[12] - fShiftX, m.m[13] - fShiftY);
    else
        mTaken.Translate(-fShiftX, -fShiftY);
    taken.alpha *= ownerState.alpha;
    taken.colorR *= ownerState.colorR;
    taken.colorG *= ownerState.colorG;
    taken.colorB *= ownerState.colorB;
    mTaken = mTaken * ownerState.worldMatrix;
    particleSystem->Draw(*pRender, taken);
}

bV_Object* SAnimObject::Pick(const bV_InputEvent& event, bV_Object* pPicked, const bV_RenderState& ownerState)
{
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        SAnimObject& child = **it;
        // What is not drawn this frame takes no input either.
        if (!child.updated)
            continue;
        pPicked = child.Pick(event, pPicked, ownerState);
        if (!child.boundObject)
            continue;
        bV_RenderState placed = child.curState;
        placed.worldMatrix = child.curState.worldMatrix * ownerState.worldMatrix;
        pPicked = child.boundObject->Pick(event, pPicked, placed);
    }
    return pPicked;
}

std::unique_ptr<SAnimObject> SAnimObject::Clone() const
{
    auto pCopy = std::make_unique<SAnimObject>();
    SAnimObject& copy = *pCopy;
    copy.name = name;
    copy.id = id;
    copy.res = res;
    copy.resTag = resTag;
    copy.resIndex = resIndex;
    copy.frame = frame;
    copy.drawOffX = drawOffX;
    copy.drawOffY = drawOffY;
    copy.posX = posX;
    copy.posY = posY;
    copy.posZ = posZ;
    copy.blendMode = blendMode;
    copy.subFunc = subFunc;
    copy.sbfLoop = sbfLoop;
    copy.particleFree = particleFree;
    copy.psProcessLoop = psProcessLoop;
    copy.psStartKey = psStartKey;
    copy.blur = blur;
    copy.grayscale = grayscale;
    copy.blurTag = blurTag;
    copy.grayscaleTag = grayscaleTag;
    copy.cropInit = cropInit;
    if (cropInit)
        copy.crop = crop;
    copy.dependParams = dependParams;
    copy.hasParticleSystem = hasParticleSystem;
    if (particleSystem)
        copy.particleSystem = std::make_unique<bV_PartSysImpl_Rnd>(*particleSystem);
    if (meshIndices)
        copy.meshIndices = std::make_unique<bV_IndexList>(*meshIndices);
    copy.meshVertices = meshVertices;
    if (text)
    {
        copy.text = std::make_unique<bV_Text>();
        bV_DataTable properties;
        text->GetProperties(properties, false);
        copy.text->SetProperties(properties);
        copy.text->LoadGraphicRecursive();
    }
    copy.textOffsetX = textOffsetX;
    copy.textOffsetY = textOffsetY;
    copy.resource = resource;
    copy.animTag = animTag;
    copy.texture = texture;
    for (const auto& pChild : children)
    {
        std::unique_ptr<SAnimObject> pChildCopy = pChild->Clone();
        pChildCopy->parent = pCopy.get();
        copy.children.push_back(std::move(pChildCopy));
    }
    return pCopy;
}

SAnimObject* SAnimObject::FindByTag(const std::string& sTag) const
{
    for (const auto& pChild : children)
    {
        if (pChild->animTag == sTag)
            return pChild.get();
        if (SAnimObject* pFound = pChild->FindByTag(sTag))
            return pFound;
    }
    return nullptr;
}
