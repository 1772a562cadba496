#pragma once

// Host-internal: the native handle behind a bvhost::Window, for the host code that
// draws into it (the GL device makes its context on this window). Engine code
// above the host layer never includes this header.

#include "host/window.h"

struct SDL_Window;

namespace bvhost {

// Null before Create. The handle stays valid until the Window
// object is deleted, even after its Destroy message (the window is then hidden),
// so a GL context made on it can still be made current to release its resources.
SDL_Window* SdlWindowOf(const Window& window);

// Shows the cursor chosen through SetCursor (window_cursor.h) once the display is
// up: a choice made before the first window exists waits for it.
void ShowChosenCursor();

} // namespace bvhost
