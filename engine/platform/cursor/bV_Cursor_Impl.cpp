/*
 * Adds the host system cursors to bV_Cursor. Each Load also stores a handle from the table of
 * kinds 1 to 15 (null for any other kind), so m_vSystemCursors keeps the same indices as the
 * entries. Select and SetPosition then hide the host pointer while game images are in use, or show
 * the entry's system cursor when the system flag is set. Destruction brings back the arrow.
 */
#include "platform/cursor/bV_Cursor_Impl.h"

#include <array>

using bvhost::SystemCursor;

namespace
{
// Kinds 1 to 15. The desktop has no help, icon or up-arrow pointer: those kinds
// show the arrow, and the obsolete plain "size" kind the four-way arrow.
constexpr std::array<SystemCursor, 15> kKinds = {
    SystemCursor::WaitArrow, // 1 application starting
    SystemCursor::Arrow,     // 2
    SystemCursor::Crosshair, // 3
    SystemCursor::Hand,      // 4
    SystemCursor::Arrow,     // 5 help
    SystemCursor::IBeam,     // 6
    SystemCursor::Arrow,     // 7 icon
    SystemCursor::No,        // 8
    SystemCursor::SizeAll,   // 9 size
    SystemCursor::SizeAll,   // 10
    SystemCursor::SizeNESW,  // 11
    SystemCursor::SizeNS,    // 12
    SystemCursor::SizeWE,    // 13
    SystemCursor::Arrow,     // 14 up arrow
    SystemCursor::Wait,      // 15
};
} // namespace

bV_Cursor_Impl::~bV_Cursor_Impl()
{
    // Leaves the pointer visible as the arrow, because a game-image cursor would otherwise leave
    // it hidden.
    bvhost::SetCursor(bvhost::LoadSystemCursor(SystemCursor::Arrow));
}

std::optional<SystemCursor> bV_Cursor_Impl::SystemCursorOfKind(int iKind)
{
    // Kind 0, and anything outside 1 to 15, means no system cursor; e.g. kind 12 reads kKinds[11],
    // SizeNS.
    if (iKind < 1 || iKind > static_cast<int>(kKinds.size()))
        return std::nullopt;
    return kKinds[static_cast<size_t>(iKind - 1)];
}

void bV_Cursor_Impl::Load(const std::string& sName, int iKind)
{
    bV_Cursor::Load(sName, iKind);
    const std::optional<SystemCursor> kind = SystemCursorOfKind(iKind);
    m_vSystemCursors.push_back(kind ? bvhost::LoadSystemCursor(*kind) : nullptr);
}

void bV_Cursor_Impl::Select(int iIndex)
{
    // Tested before the base changes m_iCurrent, so an index the base ignores also leaves the host
    // cursor alone.
    if (!IsSelectable(iIndex))
        return;
    bV_Cursor::Select(iIndex);
    // With the system flag set, an entry with no system cursor keeps whatever the host already
    // shows.
    if (!m_bSystemCursor)
        bvhost::SetCursor(nullptr);
    else if (const bvhost::CursorHandle cursor = m_vSystemCursors[static_cast<size_t>(iIndex)])
        bvhost::SetCursor(cursor);
}

void bV_Cursor_Impl::SetPosition(float fX, float fY)
{
    bV_Cursor::SetPosition(fX, fY);
    if (!m_bSystemCursor)
        bvhost::SetCursor(nullptr);
    else if (HasValidCurrent())
    {
        const bvhost::CursorHandle cursor = m_vSystemCursors[static_cast<size_t>(m_iCurrent)];
        // Compared first because SetPosition runs on every pointer move.
        if (bvhost::GetCursor() != cursor)
            bvhost::SetCursor(cursor);
    }
}
