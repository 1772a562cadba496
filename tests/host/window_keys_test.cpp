/*
 * Checks the pure key-translation helpers against tables of cases, with no window or display
 * involved. Each test walks a table of inputs and expected answers. It reports every mismatch with
 * its input, so one run shows all failing keys. The cases cover SDL keycodes and scancodes
 * becoming desktop virtual-key numbers, the control characters a key yields with or without Ctrl,
 * which key and flag combinations count as system keys, and whether a typed code point is the
 * key's own character.
 */
#include "host/window_keys.h"

#include "host/window_message.h"

#include <gtest/gtest.h>

namespace {

using bvhost::ControlCharOf;
using bvhost::IsSystemKey;
using bvhost::TypesItsOwnCharacter;
using bvhost::VirtualKeyOf;

// Letters and digits map to their ASCII capitals and digits (a is 65, 0 is 48), keypad digits to
// 96–105, F1–F24 to 112–135, and punctuation to 186–222. Both Enter keys give 13. Keys with no
// mapping give 0.
TEST(WindowKeys, KeysMapToDesktopVirtualKeyCodes)
{
    struct Case {
        SDL_Keycode keycode;
        SDL_Scancode scancode;
        std::uint32_t uExpected;
    };
    // The layout case pairs SDLK_z with SCANCODE_Y and still expects 90, so for letters the
    // keycode decides the result, not the key's physical position.
    const Case vCases[] = {
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},  {SDLK_TAB, SDL_SCANCODE_TAB, 9},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},       {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16},       {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17},
        {SDLK_RALT, SDL_SCANCODE_RALT, 18},           {SDLK_PAUSE, SDL_SCANCODE_PAUSE, 19},
        {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, 20},   {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},         {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 33},
        {SDLK_HOME, SDL_SCANCODE_HOME, 36},           {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},           {SDLK_INSERT, SDL_SCANCODE_INSERT, 45},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, 46},       {SDLK_0, SDL_SCANCODE_0, 48},
        {SDLK_9, SDL_SCANCODE_9, 57},                 {SDLK_a, SDL_SCANCODE_A, 65},
        {SDLK_z, SDL_SCANCODE_Z, 90},                 {SDLK_LGUI, SDL_SCANCODE_LGUI, 91},
        {SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, 93}, {SDLK_KP_0, SDL_SCANCODE_KP_0, 96},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, 105},          {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, 106},
        {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 107},    {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, 109},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 110}, {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, 111},
        {SDLK_F1, SDL_SCANCODE_F1, 112},              {SDLK_F10, SDL_SCANCODE_F10, 121},
        {SDLK_F12, SDL_SCANCODE_F12, 123},            {SDLK_F13, SDL_SCANCODE_F13, 124},
        {SDLK_F24, SDL_SCANCODE_F24, 135},            {SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, 144},
        {SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, 145}, {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 186},
        {SDLK_EQUALS, SDL_SCANCODE_EQUALS, 187},      {SDLK_COMMA, SDL_SCANCODE_COMMA, 188},
        {SDLK_MINUS, SDL_SCANCODE_MINUS, 189},        {SDLK_PERIOD, SDL_SCANCODE_PERIOD, 190},
        {SDLK_SLASH, SDL_SCANCODE_SLASH, 191},        {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 192},
        {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, 219}, {SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, 220},
        {SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, 221}, {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 222},
        // Letters follow the layout (a German keyboard types Z where Y is on a US one).
        {SDLK_z, SDL_SCANCODE_Y, 90},
        // Keys without a code.
        {SDLK_AUDIOPLAY, SDL_SCANCODE_AUDIOPLAY, 0},  {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
    };
    // The scancode's name tags each failure, so a wrong entry is found by its key rather than its
    // place in the table.
    for (const Case& c : vCases)
        EXPECT_EQ(VirtualKeyOf(c.keycode, c.scancode), c.uExpected) << SDL_GetScancodeName(c.scancode);
}

// Without Ctrl only Backspace, Tab, Enter and Escape give a character, their own number; every
// other key gives 0. With Ctrl a letter gives its place in the alphabet ('A' is 1, 'Z' is 26),
// Backspace gives 127, Enter gives 10 and Escape stays 27, while Tab and digits give nothing.
TEST(WindowKeys, ControlCharactersFollowTheKey)
{
    struct Case {
        std::uint32_t uKey;
        bool bCtrl;
        std::uint32_t uExpected;
    };
    const Case vCases[] = {
        {8, false, 8},   {9, false, 9},   {13, false, 13}, {27, false, 27},
        {'A', false, 0}, {32, false, 0},  {46, false, 0},  {121, false, 0},
        {'A', true, 1},  {'Z', true, 26}, {8, true, 127},  {13, true, 10},
        {27, true, 27},  {9, true, 0},    {'5', true, 0},
    };
    for (const Case& c : vCases)
        EXPECT_EQ(ControlCharOf(c.uKey, c.bCtrl), c.uExpected) << c.uKey << (c.bCtrl ? " with Ctrl" : "");
}

// Alt and F10 are system keys with both flags clear. F10 stays one with only the second flag set,
// and Return becomes one only with the first flag alone. With both flags set, neither Alt nor
// Return counts.
TEST(WindowKeys, AltAndF10AreSystemKeys)
{
    EXPECT_TRUE(IsSystemKey(bvhost::vk::kAlt, false, false));
    EXPECT_TRUE(IsSystemKey(bvhost::vk::kF10, false, false));
    EXPECT_TRUE(IsSystemKey(bvhost::vk::kF10, false, true));
    EXPECT_TRUE(IsSystemKey(bvhost::vk::kReturn, true, false));
    EXPECT_FALSE(IsSystemKey(bvhost::vk::kReturn, false, false));
    EXPECT_FALSE(IsSystemKey(bvhost::vk::kReturn, true, true));
    EXPECT_FALSE(IsSystemKey(bvhost::vk::kAlt, true, true));
}

// A code point counts only when it equals the keycode or, for a letter, its capital: 'q' and 'Q'
// for SDLK_q. A digit's shifted symbol, any other letter and a key like F1 all fail. A keycode
// beyond ASCII is compared directly. SDLK_UNKNOWN with 0 is false, so equal zeros are not a match.
TEST(WindowKeys, AKeysOwnCharacterIsItsCodeOrItsCapital)
{
    struct Case {
        SDL_Keycode keycode;
        std::uint32_t uCodePoint;
        bool bOwn;
    };
    const Case vCases[] = {
        {SDLK_q, 'q', true},      {SDLK_q, 'Q', true},     {SDLK_q, '@', false},
        {SDLK_a, 0x105, false},   {SDLK_1, '1', true},     {SDLK_1, '!', false},
        {SDLK_e, 0x20AC, false},  {0xE9, 0xE9, true},      {0xE9, '~', false},
        {SDLK_RETURN, '\r', true}, {SDLK_F1, 'P', false},   {SDLK_UNKNOWN, 0, false},
    };
    for (const Case& c : vCases)
        EXPECT_EQ(TypesItsOwnCharacter(c.keycode, c.uCodePoint), c.bOwn) << c.keycode << " " << c.uCodePoint;
}

} // namespace
