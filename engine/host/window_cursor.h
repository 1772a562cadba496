#pragma once

#include <cstdint>

namespace bvhost {

// The pointer shapes the desktop draws for every program.
enum class SystemCursor : std::uint8_t {
    Arrow,
    IBeam,
    Wait,
    Crosshair,
    WaitArrow, // busy in the background: an arrow with a small wait sign
    SizeNWSE,
    SizeNESW,
    SizeWE,
    SizeNS,
    SizeAll,
    No,
    Hand,
};
inline constexpr int kSystemCursorCount = 12;

// A system cursor as the window system hands it out: one shared shape per kind,
// valid for the whole process, never freed by its users.
struct CursorShape {
    SystemCursor kind;
};
using CursorHandle = const CursorShape*;

// The shared cursor of the kind; the same handle every time.
CursorHandle LoadSystemCursor(SystemCursor kind);

// Makes the cursor the one shown while the pointer is over the program's windows;
// null hides the pointer there. Returns the cursor shown before. The pointer starts
// as the arrow. Setting the cursor already shown changes nothing. The choice holds
// before a window exists and is shown once the display is up.
CursorHandle SetCursor(CursorHandle cursor);
// The cursor shown over the program's windows; null while the pointer is hidden.
CursorHandle GetCursor();

} // namespace bvhost
