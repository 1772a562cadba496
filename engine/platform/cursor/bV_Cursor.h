#pragma once

#include <string>
#include <vector>

#include "core/math/bV_Vec3.h"

class bV_Drawable;
class bV_Render;

// The pointer position and the list of loaded cursors, one of which is current.
// Each cursor has a game image (drawn on top of the frame) and a system cursor;
// the system flag chooses which of the two the player sees.
class bV_Cursor
{
public:
    struct Entry
    {
        bool animated = false;
        bV_Drawable* image = nullptr; // owned
    };

    bV_Cursor();
    virtual ~bV_Cursor();

    bV_Cursor(const bV_Cursor&) = delete;
    bV_Cursor& operator=(const bV_Cursor&) = delete;

    virtual void Load(const std::string& sName, int iKind);
    virtual void Select(int iIndex);
    virtual void SetPosition(float fX, float fY);

    // The global cursor manager; null before the platform engine exists.
    static bV_Cursor* Get();
    static void Set(bV_Cursor* pCursor);

    void SetSystem(bool bSystem) { m_bSystemCursor = bSystem; }
    bool IsSystem() const { return m_bSystemCursor; }
    bV_Vec3 GetPosition() const { return m_vPosition; }
    bool IsOutside() const { return m_bOutside; }
    void SetOutside() { m_bOutside = true; }
    int GetCurrent() const { return m_iCurrent; }
    int GetCount() const { return static_cast<int>(m_vEntries.size()); }

    // The current entry's image when it is an animated object that the main loop
    // must keep playing: null when the system cursor is in use or there is none.
    bV_Drawable* GetAnimatedImage() const;

    void Draw(bV_Render* pRender);

protected:
    bool HasValidCurrent() const { return m_iCurrent >= 0 && m_iCurrent < GetCount(); }

    bV_Vec3 m_vPosition;
    int m_iCurrent = -1;
    bool m_bSystemCursor = false;
    bool m_bOutside = true;
    std::vector<Entry> m_vEntries;
};
