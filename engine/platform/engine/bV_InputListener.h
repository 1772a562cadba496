#pragma once

#include "platform/window/bV_InputEvent.h"

// Sees every input event before the scene does; a false from BeforeInput keeps
// the event from the scene. Also told when the window gains or loses focus.
class bV_InputListener
{
public:
    // Leaves the engine's lists, so that no walk reaches a destroyed listener.
    virtual ~bV_InputListener();
    virtual bool BeforeInput(const bV_InputEvent& event) { (void)event; return true; }
    virtual void AfterInput(const bV_InputEvent& event) { (void)event; }
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    // Never called on this platform (there is no back button).
    virtual void OnBackPressed() {}
};
