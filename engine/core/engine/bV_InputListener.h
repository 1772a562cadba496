#pragma once

#include "platform/window/bV_InputEvent.h"

// Sees every input event before the scene does; a false from BeforeInput keeps
// the event from the scene. Also told when the window gains or loses focus.
class bV_InputListener
{
public:
    virtual ~bV_InputListener() = default;
    virtual bool BeforeInput(const bV_InputEvent& event) { (void)event; return true; }
    virtual void AfterInput(const bV_InputEvent& event) { (void)event; }
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    // Never called on this platform (there is no back button).
    virtual void OnBackPressed() {}
};
