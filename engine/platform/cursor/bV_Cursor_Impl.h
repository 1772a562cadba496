#pragma once

#include <optional>
#include <vector>

#include "host/window_cursor.h"
#include "platform/cursor/bV_Cursor.h"

// The cursor manager with the window system's cursors: every entry also has the
// system cursor of its kind, which the pointer shows while the system flag is on;
// while it is off, the pointer is hidden over the window and the game image is drawn.
class bV_Cursor_Impl : public bV_Cursor
{
public:
    // Leaves the pointer to the desktop again: the arrow.
    ~bV_Cursor_Impl() override;

    void Load(const std::string& sName, int iKind) override;
    void Select(int iIndex) override;
    void SetPosition(float fX, float fY) override;

    // The system cursor loaded for a kind; none for 0 and unknown kinds.
    static std::optional<bvhost::SystemCursor> SystemCursorOfKind(int iKind);

private:
    // One per entry, in the same order; null for an entry without a system cursor.
    std::vector<bvhost::CursorHandle> m_vSystemCursors;
};
