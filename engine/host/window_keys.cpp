/*
 * Turns SDL key events into the desktop-style codes of window_message.h. VirtualKeyOf tries the
 * position (scancode) table first, then F14 to F24 by arithmetic, then letters, digits and
 * punctuation by the layout's keycode, and gives 0 when nothing matches. ControlCharOf gives the
 * control character a key sends. IsSystemKey sorts out Alt and F10 keys. TypesItsOwnCharacter
 * tells Right Alt acting as Alt from AltGr by comparing the typed character with the key's own.
 */
#include "host/window_keys.h"

#include "host/window_message.h"

#include <utility>

namespace bvhost {

namespace {

// Keys named by their position on the keyboard (the same on every layout).
constexpr std::pair<SDL_Scancode, std::uint32_t> kByScancode[] = {
    {SDL_SCANCODE_BACKSPACE, vk::kBack},    {SDL_SCANCODE_TAB, vk::kTab},
    {SDL_SCANCODE_RETURN, vk::kReturn},     {SDL_SCANCODE_KP_ENTER, vk::kReturn},
    {SDL_SCANCODE_LSHIFT, vk::kShift},      {SDL_SCANCODE_RSHIFT, vk::kShift},
    {SDL_SCANCODE_LCTRL, vk::kControl},     {SDL_SCANCODE_RCTRL, vk::kControl},
    {SDL_SCANCODE_LALT, vk::kAlt},          {SDL_SCANCODE_RALT, vk::kAlt},
    {SDL_SCANCODE_PAUSE, vk::kPause},       {SDL_SCANCODE_CAPSLOCK, vk::kCapital},
    {SDL_SCANCODE_ESCAPE, vk::kEscape},     {SDL_SCANCODE_SPACE, vk::kSpace},
    {SDL_SCANCODE_PAGEUP, vk::kPrior},      {SDL_SCANCODE_PAGEDOWN, vk::kNext},
    {SDL_SCANCODE_END, vk::kEnd},           {SDL_SCANCODE_HOME, vk::kHome},
    {SDL_SCANCODE_LEFT, vk::kLeft},         {SDL_SCANCODE_UP, vk::kUp},
    {SDL_SCANCODE_RIGHT, vk::kRight},       {SDL_SCANCODE_DOWN, vk::kDown},
    {SDL_SCANCODE_PRINTSCREEN, vk::kSnapshot}, {SDL_SCANCODE_INSERT, vk::kInsert},
    {SDL_SCANCODE_DELETE, vk::kDelete},     {SDL_SCANCODE_LGUI, vk::kLWin},
    {SDL_SCANCODE_RGUI, vk::kRWin},         {SDL_SCANCODE_APPLICATION, vk::kApps},
    {SDL_SCANCODE_KP_0, vk::kNumpad0},      {SDL_SCANCODE_KP_1, vk::kNumpad0 + 1},
    {SDL_SCANCODE_KP_2, vk::kNumpad0 + 2},  {SDL_SCANCODE_KP_3, vk::kNumpad0 + 3},
    {SDL_SCANCODE_KP_4, vk::kNumpad0 + 4},  {SDL_SCANCODE_KP_5, vk::kNumpad0 + 5},
    {SDL_SCANCODE_KP_6, vk::kNumpad0 + 6},  {SDL_SCANCODE_KP_7, vk::kNumpad0 + 7},
    {SDL_SCANCODE_KP_8, vk::kNumpad0 + 8},  {SDL_SCANCODE_KP_9, vk::kNumpad0 + 9},
    {SDL_SCANCODE_KP_MULTIPLY, vk::kMultiply}, {SDL_SCANCODE_KP_PLUS, vk::kAdd},
    {SDL_SCANCODE_KP_MINUS, vk::kSubtract}, {SDL_SCANCODE_KP_PERIOD, vk::kDecimal},
    {SDL_SCANCODE_KP_DIVIDE, vk::kDivide},  {SDL_SCANCODE_NUMLOCKCLEAR, vk::kNumLock},
    {SDL_SCANCODE_SCROLLLOCK, vk::kScroll}, {SDL_SCANCODE_F1, vk::kF1},
    {SDL_SCANCODE_F2, vk::kF1 + 1},         {SDL_SCANCODE_F3, vk::kF1 + 2},
    {SDL_SCANCODE_F4, vk::kF1 + 3},         {SDL_SCANCODE_F5, vk::kF1 + 4},
    {SDL_SCANCODE_F6, vk::kF1 + 5},         {SDL_SCANCODE_F7, vk::kF1 + 6},
    {SDL_SCANCODE_F8, vk::kF1 + 7},         {SDL_SCANCODE_F9, vk::kF1 + 8},
    {SDL_SCANCODE_F10, vk::kF10},           {SDL_SCANCODE_F11, vk::kF1 + 10},
    {SDL_SCANCODE_F12, vk::kF12},           {SDL_SCANCODE_F13, vk::kF1 + 12},
};

// Punctuation keys are named by the character they type on the active layout,
// as a desktop system names them.
constexpr std::pair<SDL_Keycode, std::uint32_t> kPunctuation[] = {
    {SDLK_SEMICOLON, vk::kOemSemicolon},   {SDLK_EQUALS, vk::kOemPlus},
    {SDLK_COMMA, vk::kOemComma},           {SDLK_MINUS, vk::kOemMinus},
    {SDLK_PERIOD, vk::kOemPeriod},         {SDLK_SLASH, vk::kOemSlash},
    {SDLK_BACKQUOTE, vk::kOemTilde},       {SDLK_LEFTBRACKET, vk::kOemOpenBracket},
    {SDLK_BACKSLASH, vk::kOemBackslash},   {SDLK_RIGHTBRACKET, vk::kOemCloseBracket},
    {SDLK_QUOTE, vk::kOemQuote},
};

} // namespace

// The scancode table is searched first, so a key listed there keeps its code on every layout; e.g.
// RETURN and KP_ENTER both give kReturn.
std::uint32_t VirtualKeyOf(SDL_Keycode keycode, SDL_Scancode scancode)
{
    for (const auto& [code, key] : kByScancode)
        if (code == scancode)
            return key;
    // F14 to F24 run in order both in SDL's scancodes and in the virtual-key numbering: F14 gives
    // kF1 + 13 = 125, F24 gives 112 + 13 + 10 = 135, which is kF24.
    if (scancode >= SDL_SCANCODE_F14 && scancode <= SDL_SCANCODE_F24)
        return vk::kF1 + 13 + (scancode - SDL_SCANCODE_F14);
    // Letters and digits follow the layout: the key that types 'z' is Z.
    if (keycode >= SDLK_a && keycode <= SDLK_z)
        return static_cast<std::uint32_t>(keycode - SDLK_a) + 'A';
    // SDLK_0 to SDLK_9 are the ASCII digits 48 to 57, which are already their virtual-key codes.
    if (keycode >= SDLK_0 && keycode <= SDLK_9)
        return static_cast<std::uint32_t>(keycode);
    for (const auto& [code, key] : kPunctuation)
        if (code == keycode)
            return key;
    // Anything else has no virtual-key code.
    return 0;
}

// With Ctrl, a letter gives 1 to 26 (Ctrl+C: 'C' - 'A' + 1 = 3), Backspace gives 127, Enter 10 and
// Escape 27; Ctrl+Tab gives none. Without Ctrl, Backspace, Tab, Enter and Escape give 8, 9, 13 and
// 27.
std::uint32_t ControlCharOf(std::uint32_t uVirtualKey, bool bCtrl)
{
    if (bCtrl) {
        if (uVirtualKey >= 'A' && uVirtualKey <= 'Z')
            return uVirtualKey - 'A' + 1;
        if (uVirtualKey == vk::kBack)
            return 127;
        if (uVirtualKey == vk::kReturn)
            return 10;
        if (uVirtualKey == vk::kEscape)
            return 27;
        return 0;
    }
    switch (uVirtualKey) {
    case vk::kBack: return 8;
    case vk::kTab: return 9;
    case vk::kReturn: return 13;
    case vk::kEscape: return 27;
    default: return 0;
    }
}

bool IsSystemKey(std::uint32_t uVirtualKey, bool bAlt, bool bCtrl)
{
    // F10 counts as a system key even with Ctrl held.
    if (uVirtualKey == vk::kF10)
        return true;
    // Otherwise Ctrl cancels Alt: Ctrl+Alt+key, and Alt pressed while Ctrl is held, stay ordinary
    // key messages.
    return (bAlt || uVirtualKey == vk::kAlt) && !bCtrl;
}

bool TypesItsOwnCharacter(SDL_Keycode keycode, std::uint32_t uCodePoint)
{
    // A key that types text has its unshifted character as its key code.
    if (keycode <= 0 || (keycode & SDLK_SCANCODE_MASK))
        return false;
    // The capital of a letter also counts, so Right Alt+Shift+a typing 'A' still reads as plain
    // Alt. A layout where Right Alt+q types '@' (64, not 'q' = 113 or 'Q' = 81) reads as AltGr.
    const auto uOwn = static_cast<std::uint32_t>(keycode);
    return uCodePoint == uOwn || (uOwn >= 'a' && uOwn <= 'z' && uCodePoint == uOwn - 'a' + 'A');
}

} // namespace bvhost
