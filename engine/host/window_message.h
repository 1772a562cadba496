#pragma once

#include <cstdint>

namespace bvhost {

// The kinds of message a window hands to its owner's window procedure. The pump
// keeps the parameter layout of a desktop window system, so the engine decodes
// them itself (which key is accepted, what the wheel value means).
enum class MessageKind : std::uint8_t {
    Destroy,       // the window is gone; the owner ends its loop
    Activate,      // wParam: low word 1 (active), high word non-zero while minimised
    Deactivate,    // wParam: low word 0, high word non-zero while minimised
    KeyDown,       // wParam: virtual-key code; lParam: key flags (below)
    KeyUp,         // wParam: virtual-key code; lParam: key flags
    SysKeyDown,    // Alt, F10, and keys pressed while Alt is held without Ctrl
    SysKeyUp,
    Char,          // wParam: one UTF-16 code unit
    MouseMove,     // wParam: button flags; lParam: picture point (below)
    LButtonDown,
    LButtonUp,
    RButtonDown,
    RButtonUp,
    MButtonDown,
    MButtonUp,
    MouseWheel,    // wParam: signed delta x 120 in the high 16 bits, button flags in the low 16;
                   // lParam: picture point of the pointer
    MouseLeave,    // the pointer left the client area
};

// Virtual-key codes the pump produces. The numbering is the usual desktop one:
// letters and digits are their upper-case ASCII codes.
namespace vk {
constexpr std::uint32_t kBack = 8, kTab = 9, kReturn = 13, kShift = 16, kControl = 17,
                        kAlt = 18, kPause = 19, kCapital = 20, kEscape = 27, kSpace = 32,
                        kPrior = 33, kNext = 34, kEnd = 35, kHome = 36, kLeft = 37, kUp = 38,
                        kRight = 39, kDown = 40, kSnapshot = 44, kInsert = 45, kDelete = 46,
                        kLWin = 91, kRWin = 92, kApps = 93, kNumpad0 = 96, kMultiply = 106,
                        kAdd = 107, kSubtract = 109, kDecimal = 110, kDivide = 111, kF1 = 112,
                        kF10 = 121, kF12 = 123, kF24 = 135, kNumLock = 144, kScroll = 145,
                        kOemSemicolon = 186, kOemPlus = 187, kOemComma = 188, kOemMinus = 189,
                        kOemPeriod = 190, kOemSlash = 191, kOemTilde = 192, kOemOpenBracket = 219,
                        kOemBackslash = 220, kOemCloseBracket = 221, kOemQuote = 222;
} // namespace vk

// Button and modifier flags in the low word of mouse wParams.
namespace mk {
constexpr std::uint32_t kLButton = 0x0001, kRButton = 0x0002, kShift = 0x0004,
                        kControl = 0x0008, kMButton = 0x0010, kXButton1 = 0x0020,
                        kXButton2 = 0x0040;
} // namespace mk

// Key message lParam flags: bit 30 is set when the key was already down (an
// auto-repeat), bit 31 on a release.
constexpr std::uint32_t kKeyWasDown = 1u << 30;
constexpr std::uint32_t kKeyReleased = 1u << 31;

struct Message {
    MessageKind kind = MessageKind::Destroy;
    std::uint32_t wParam = 0;
    std::uint32_t lParam = 0;
};

// Mouse points travel as x in the low 16 bits and y in the high 16 bits. They are
// pixels of the picture, the client size asked for: where the client area has
// another size (full screen, or a window manager's choice) and the picture is
// stretched over it, a point is mapped back the same way.
constexpr std::uint32_t MakePointParam(int iX, int iY)
{
    return (static_cast<std::uint32_t>(iX) & 0xFFFFu) | ((static_cast<std::uint32_t>(iY) & 0xFFFFu) << 16);
}
constexpr std::uint32_t LowWord(std::uint32_t uValue) { return uValue & 0xFFFFu; }
constexpr std::uint32_t HighWord(std::uint32_t uValue) { return uValue >> 16; }

// The wheel's wParam: whole notches are +-120, so finer wheels give smaller steps.
constexpr std::uint32_t MakeWheelParam(int iDelta, std::uint32_t uButtons)
{
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(iDelta))) << 16)
         | (uButtons & 0xFFFFu);
}

} // namespace bvhost
