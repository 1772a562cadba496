#pragma once

#include <string>

#include "core/messages/bV_Listener.h"
#include "scene/object/bV_Object.h"
#include "scene/object/bV_ObjectRef.h"

// A debug overlay over the level: while it is on (the Tab key in a level played
// with the cheater profile toggles it), every object of the level that takes input
// is outlined, red when it has a pointer-down handler and green otherwise. An
// object with an input rectangle gets the rectangle's edges; a sprite, animation or
// video without one gets its picture added over itself in that colour.
class bG_CheatHighlight : public bV_Object, public bV_ListenerBase
{
public:
    static constexpr const char* kName = "bg_cheat_highlight";
    // The key code of Tab.
    static constexpr int kToggleKey = 9;

    explicit bG_CheatHighlight(const std::string& sName);
    ~bG_CheatHighlight() override;

    // The level whose objects are outlined; the overlay does not own it.
    void SetLevel(bV_Object* pLevel) { m_pLevel = pLevel; }
    bool IsOn() const { return m_bOn; }

    void Reset() override;
    void DrawSelf(bV_Render* pRender, const bV_RenderState& state) override;
    void OnMessage(const bV_MessageId* pId, bV_DataTable* pPayload) override;

private:
    bV_ObjectRef m_pLevel;
    bool m_bOn = false;
};
