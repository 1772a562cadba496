#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/math/bV_Vec3.h"
#include "platform/render/bV_Drawable.h"

class bV_Render;

// The pointer position and the list of loaded cursors, one of which is current.
// Each cursor has a game image (drawn on top of the frame) and a system cursor;
// the system flag chooses which of the two the player sees. This class holds the
// part that needs no window system; bV_Cursor_Impl adds the system cursors.
class bV_Cursor
{
public:
    struct Entry
    {
        bool animated = false;
        std::unique_ptr<bV_Drawable> image; // null: the cursor has no image
    };

    bV_Cursor();
    virtual ~bV_Cursor();

    bV_Cursor(const bV_Cursor&) = delete;
    bV_Cursor& operator=(const bV_Cursor&) = delete;

    // Appends a cursor whose image comes from the files of sName: an animation for
    // sName + ".xml" or ".anm", else a picture for sName + ".png", else none.
    // Entries are numbered from 0 in load order; loading never selects one.
    virtual void Load(const std::string& sName, int iKind);
    // Makes the entry current; an index out of range or already current is ignored.
    virtual void Select(int iIndex);
    // Where the pointer is, in window pixels; it is over the window again.
    virtual void SetPosition(float fX, float fY);

    // The global cursor manager; null before the platform engine exists.
    static bV_Cursor* Get();
    static void Set(bV_Cursor* pCursor);

    // The system cursor follows at the next Select or SetPosition.
    void SetSystem(bool bSystem) { m_bSystemCursor = bSystem; }
    bool IsSystem() const { return m_bSystemCursor; }
    bV_Vec3 GetPosition() const { return m_vPosition; }
    bool IsOutside() const { return m_bOutside; }
    // The pointer left the window: the game image is not drawn until it is back.
    void SetOutside() { m_bOutside = true; }
    int GetCurrent() const { return m_iCurrent; }
    int GetCount() const { return static_cast<int>(m_vEntries.size()); }
    const Entry& GetEntry(int iIndex) const { return m_vEntries[static_cast<size_t>(iIndex)]; }

    // The current entry's image when it is an animated object that the main loop
    // must keep playing: null when the system cursor is in use or there is none.
    bV_Drawable* GetAnimatedImage() const;

    // Draws the current game image with its origin at the pointer, unless the system
    // cursor is in use, the pointer is outside or there is nothing to draw.
    void Draw(bV_Render* pRender);

protected:
    bool HasValidCurrent() const { return m_iCurrent >= 0 && m_iCurrent < GetCount(); }
    bool IsSelectable(int iIndex) const { return iIndex >= 0 && iIndex < GetCount() && iIndex != m_iCurrent; }

    bV_Vec3 m_vPosition;
    int m_iCurrent = -1;
    bool m_bSystemCursor = false;
    bool m_bOutside = true;
    std::vector<Entry> m_vEntries;
};
