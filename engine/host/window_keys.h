#pragma once

// Host-internal: from SDL's key codes to the virtual-key codes and control
// characters of the window messages.

#include <SDL.h>

#include <cstdint>

namespace bvhost {

// 0 for a key that has no virtual-key code.
std::uint32_t VirtualKeyOf(SDL_Keycode keycode, SDL_Scancode scancode);

// The character a desktop system sends after a key that makes no text of its own
// (Backspace, Tab, Enter, Escape, Ctrl+letter); 0 when the key sends none.
std::uint32_t ControlCharOf(std::uint32_t uVirtualKey, bool bCtrl);

// Whether a key message is a system one: Alt, F10, and keys pressed while Alt is
// held without Ctrl.
bool IsSystemKey(std::uint32_t uVirtualKey, bool bAlt, bool bCtrl);

// Whether a character is the one the key types by itself (or, for a letter, its
// capital): typed with Right Alt held, such a character shows Right Alt acting as
// a plain Alt; any other shows it acting as AltGr.
bool TypesItsOwnCharacter(SDL_Keycode keycode, std::uint32_t uCodePoint);

} // namespace bvhost
