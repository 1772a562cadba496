/*
 * Holds the part of the cursor manager that needs no window system: a global instance pointer, the
 * list of loaded entries, and the drawing of the current game image. Load chooses the image kind
 * from the files that exist and asks the registered maker, kept in a function-local static, to
 * build the image. Select, SetPosition and Draw then work on the list by index.
 */
#include "platform/cursor/bV_Cursor.h"

#include "core/files/bV_FileManager.h"
#include "core/math/bV_RenderState.h"
#include "core/math/bV_Vec2.h"
#include "platform/cursor/bV_CursorImage.h"
#include "platform/render/bV_Render.h"

namespace
{
bV_Cursor* g_pCursor = nullptr;

bV_CursorImageMaker& ImageMaker()
{
    static bV_CursorImageMaker s_maker;
    return s_maker;
}

bool FileExists(const std::string& sPath)
{
    bV_FileManager* pFiles = GetFileManager();
    // A result of 0 from Exists counts as found; without a file manager, nothing is found.
    return pFiles && pFiles->Exists(sPath) == 0;
}

bV_Cursor::Entry MakeEntry(const std::string& sName)
{
    bV_Cursor::Entry entry;
    bV_CursorImageKind eKind;
    // Animation files win: when both name.xml and name.png exist, the entry is an animation.
    if (FileExists(sName + ".xml") || FileExists(sName + ".anm"))
        eKind = bV_CursorImageKind::Animation;
    else if (FileExists(sName + ".png"))
        eKind = bV_CursorImageKind::Sprite;
    else
        return entry;
    if (ImageMaker())
        entry.image = ImageMaker()(sName, eKind);
    // An entry is marked animated only when the maker built an image, so GetAnimatedImage never
    // hands out a sprite.
    entry.animated = entry.image && eKind == bV_CursorImageKind::Animation;
    return entry;
}
} // namespace

void SetCursorImageMaker(bV_CursorImageMaker maker)
{
    ImageMaker() = std::move(maker);
}

bV_Cursor::bV_Cursor() = default;

bV_Cursor::~bV_Cursor()
{
    // Clears the global only while it still points here, so destroying a replaced manager leaves
    // the newer one registered.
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

void bV_Cursor::Load(const std::string& sName, int iKind)
{
    (void)iKind; // the system cursor's kind; bV_Cursor_Impl reads it
    // An entry is appended even without an image, so script indices follow load order.
    m_vEntries.push_back(MakeEntry(sName));
}

void bV_Cursor::Select(int iIndex)
{
    if (IsSelectable(iIndex))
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
    return entry.animated ? entry.image.get() : nullptr;
}

void bV_Cursor::Draw(bV_Render* pRender)
{
    // m_bOutside starts true, so nothing is drawn until the first SetPosition.
    if (!HasValidCurrent() || m_bSystemCursor || m_bOutside)
        return;
    bV_Drawable* pImage = m_vEntries[static_cast<size_t>(m_iCurrent)].image.get();
    if (!pImage)
        return;
    pRender->BeginDraw();
    bV_RenderState state;
    // The translation puts the image's origin at the pointer; the z of m_vPosition is not used.
    state.worldMatrix.TranslateBy(bV_Vec2(m_vPosition.x, m_vPosition.y));
    pImage->Draw(pRender, state);
    pRender->EndDraw();
}
