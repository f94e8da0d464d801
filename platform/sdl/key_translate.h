// key_translate.h -- what a key press asks of the platform, and what it puts into the keyboard queue.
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

// The keys the platform answers itself, before the game or the error dialog sees them.
enum class PlatformKey {
    none,          // the game's, or the dialog's
    quit,          // Alt+F4, Ctrl+Break (Break, or Ctrl+Pause): the program ends at once
    pause,         // Pause: the game halts until the next key press
    switchDisplay, // Alt+Enter, either Enter: between full screen and the window
};
PlatformKey platformKey(const KeyPress& press);

// The entry a press gives: the character with Shift and Caps Lock applied, Ctrl+letter as its
// control code, or code 0 and the PC scan code with Alt held or for a key without a character.
// Nothing for a modifier or lock key alone, or a key with neither character nor scan code.
std::optional<KeyEntry> translateKey(const KeyPress& press);

// The PC (set 1) scan code of a key: from a fixed table for the keys whose X key codes are not
// scan codes and for letters and digits, else the X key code less 8; 0 when unknown.
std::uint8_t pcScanCode(int key, std::uint8_t hardwareCode);

} // namespace platform
