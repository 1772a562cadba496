#pragma once

#include <cstdint>

// Whether a virtual-key code is one the engine passes on in key events. Other codes
// still make events, with key 0, so that scripts see that something was pressed.
bool IsAcceptedKeyCode(int32_t iCode);
