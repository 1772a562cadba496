#include "platform/cursor/bV_Cursor.h"

#include "core/math/bV_RenderState.h"
#include "core/math/bV_Vec2.h"
#include "platform/render/bV_Drawable.h"
#include "platform/render/bV_Render.h"

namespace
{
bV_Cursor* g_pCursor = nullptr;
}

bV_Cursor::bV_Cursor() = default;

bV_Cursor::~bV_Cursor()
{
    for (Entry& entry : m_vEntries)
        delete entry.image;
    if (g_pCursor == this)
        g_pCursor = nullptr;
}

bV_Cursor* bV_Cursor::Get()
{
    return g_pCursor;
}

void bV_Cursor::Set(bV_Cursor* pCursor)
{
    g_pCursor = pCursor;
}

// Images (animations and sprites) arrive with the scene's object types; until then
// every cursor is an entry without an image.
void bV_Cursor::Load(const std::string& sName, int iKind)
{
    (void)sName;
    (void)iKind;
    m_vEntries.push_back(Entry{});
}

void bV_Cursor::Select(int iIndex)
{
    if (iIndex < 0 || iIndex >= GetCount() || iIndex == m_iCurrent)
        return;
    m_iCurrent = iIndex;
}

void bV_Cursor::SetPosition(float fX, float fY)
{
    m_vPosition.x = fX;
    m_vPosition.y = fY;
    m_bOutside = false;
}

bV_Drawable* bV_Cursor::GetAnimatedImage() const
{
    if (m_bSystemCursor || !HasValidCurrent())
        return nullptr;
    const Entry& entry = m_vEntries[static_cast<size_t>(m_iCurrent)];
    return entry.animated ? entry.image : nullptr;
}

void bV_Cursor::Draw(bV_Render* pRender)
{
    if (!HasValidCurrent() || m_bSystemCursor || m_bOutside)
        return;
    bV_Drawable* pImage = m_vEntries[static_cast<size_t>(m_iCurrent)].image;
    if (!pImage)
        return;
    pRender->BeginDraw();
    bV_RenderState state;
    state.worldMatrix.TranslateBy(bV_Vec2(m_vPosition.x, m_vPosition.y));
    pImage->Draw(pRender, state);
    pRender->EndDraw();
}
