// key_translate.h -- what a key press puts into the keyboard queue.
#pragma once

#include "input/key_queue.h"

#include <cstdint>
#include <optional>

namespace platform {

// One key press as the window system reports it: the key (an SDLKey), the modifiers held
// (SDLMod bits), the typed character (0 when none) and the hardware key code.
struct KeyPress {
    int key = 0;
    unsigned modifiers = 0;
    std::uint16_t character = 0;
    std::uint8_t hardwareCode = 0;
};

// The entry a press gives: the character with Shift and Caps Lock applied, Ctrl+letter as its
// control code, or code 0 and the PC scan code with Alt held or for a key without a character.
// Nothing for a modifier or lock key alone, or a key with neither character nor scan code.
std::optional<KeyEntry> translateKey(const KeyPress& press);

// The PC (set 1) scan code of a key: from a fixed table for the keys whose X key codes are not
// scan codes and for letters and digits, else the X key code less 8; 0 when unknown.
std::uint8_t pcScanCode(int key, std::uint8_t hardwareCode);

} // namespace platform
