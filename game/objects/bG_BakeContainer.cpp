#include "objects/bG_BakeContainer.h"

#include "platform/engine/Brimvault.h"
#include "platform/render/bV_Render.h"

bG_BakeContainer::bG_BakeContainer()
{
    Reset();
    if (Brimvault* pEngine = Brimvault::GetEngine())
        pEngine->AddDrawListener(this);
}

void bG_BakeContainer::SetProperties(const bV_DataTable& table)
{
    bV_Object::SetProperties(table);
    m_bake.ReadProperties(table);
}

void bG_BakeContainer::GetProperties(bV_DataTable& table, bool bFull)
{
    bV_Object::GetProperties(table, bFull);
    m_bake.WriteProperties(table);
    if (!bFull || !m_pContent)
        return;
    const bV_Rect rect = m_pContent->GetDrawRect();
    table.SetFloat("bake_draw_width", rect.w);
    table.SetFloat("bake_draw_height", rect.h);
}

// A child the base refused (an ancestor, this object) does not become the content.
void bG_BakeContainer::AddChild(bV_Object* pChild)
{
    bV_Object::AddChild(pChild);
    if (pChild && pChild->GetParent() == this)
        m_pContent = pChild;
}

// Only the content leaving takes the content away; other children may come and go.
bV_Object* bG_BakeContainer::RemoveChild(bV_Object* pChild, bool bRecursive)
{
    bV_Object* pRemoved = bV_Object::RemoveChild(pChild, bRecursive);
    if (pRemoved && pRemoved == m_pContent)
        m_pContent = nullptr;
    return pRemoved;
}

void bG_BakeContainer::Reset()
{
    bV_Object::Reset();
    m_bake = bG_Bake();
    m_pContent = nullptr;
}

void bG_BakeContainer::Process(const bV_FrameInfo& frameInfo)
{
    m_bake.Settle(*this);
    bV_Object::Process(frameInfo);
}

// Without the picture the children draw the content, so it is drawn here only when
// they do not (a picture that was cleared and not yet baked again).
void bG_BakeContainer::DrawSelf(bV_Render* pRender, const bV_RenderState& state)
{
    if (m_bake.ShowsPicture())
        pRender->DrawTexture(m_bake.GetPicture(), state);
    else if (m_pContent && m_bake.HidesChildren())
        m_pContent->Draw(pRender, state);
}

void bG_BakeContainer::DrawChildren(bV_Render* pRender, const bV_RenderState& state)
{
    if (!m_bake.HidesChildren())
        bV_Object::DrawChildren(pRender, state);
}

// Only a container in the drawn scene bakes: one parked in storage has no graphics
// and would bake an empty picture.
void bG_BakeContainer::AfterDraw(bV_Render* pRender)
{
    if (!m_bake.IsDue() || !m_bGraphicsLoaded || !m_pContent)
        return;
    m_bake.Bake(pRender, [this](bV_Render* pTarget, float fWidth, float fHeight) {
        bV_RenderState state;
        state.worldMatrix.Translate(fWidth / 2.0f, fHeight / 2.0f);
        m_pContent->Draw(pTarget, state);
    });
}
