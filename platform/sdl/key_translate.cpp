// key_translate.cpp -- key presses to keyboard-queue entries, by the rules of a PC keyboard.
#include "sdl/key_translate.h"

#include <SDL_keysym.h>

namespace platform {

namespace {

struct ScanCode {
    int key;
    std::uint8_t code;
};

// Keys whose X key codes differ from their PC scan codes, and the letters and digits, which
// must keep their PC codes whatever the layout under Alt.
constexpr ScanCode fixedScanCodes[] = {
    {SDLK_F1, 59}, {SDLK_F2, 60}, {SDLK_F3, 61}, {SDLK_F4, 62}, {SDLK_F5, 63}, {SDLK_F6, 64},
    {SDLK_F7, 65}, {SDLK_F8, 66}, {SDLK_F9, 67}, {SDLK_F10, 68}, {SDLK_F11, 87}, {SDLK_F12, 88},
    {SDLK_HOME, 71}, {SDLK_UP, 72}, {SDLK_PAGEUP, 73}, {SDLK_LEFT, 75}, {SDLK_RIGHT, 77},
    {SDLK_END, 79}, {SDLK_DOWN, 80}, {SDLK_PAGEDOWN, 81}, {SDLK_INSERT, 82}, {SDLK_DELETE, 83},
    {SDLK_1, 2}, {SDLK_2, 3}, {SDLK_3, 4}, {SDLK_4, 5}, {SDLK_5, 6}, {SDLK_6, 7}, {SDLK_7, 8},
    {SDLK_8, 9}, {SDLK_9, 10}, {SDLK_0, 11},
    {SDLK_q, 16}, {SDLK_w, 17}, {SDLK_e, 18}, {SDLK_r, 19}, {SDLK_t, 20}, {SDLK_y, 21},
    {SDLK_u, 22}, {SDLK_i, 23}, {SDLK_o, 24}, {SDLK_p, 25},
    {SDLK_a, 30}, {SDLK_s, 31}, {SDLK_d, 32}, {SDLK_f, 33}, {SDLK_g, 34}, {SDLK_h, 35},
    {SDLK_j, 36}, {SDLK_k, 37}, {SDLK_l, 38},
    {SDLK_z, 44}, {SDLK_x, 45}, {SDLK_c, 46}, {SDLK_v, 47}, {SDLK_b, 48}, {SDLK_n, 49},
    {SDLK_m, 50},
};

// The keys that never type a character, whatever the window system says.
bool isCharacterless(int key)
{
    return (key >= SDLK_F1 && key <= SDLK_F15) || (key >= SDLK_UP && key <= SDLK_PAGEDOWN)
        || key == SDLK_DELETE;
}

bool isModifierOrLock(int key)
{
    return key >= SDLK_NUMLOCK && key <= SDLK_COMPOSE;
}

bool isLetter(int key)
{
    return key >= SDLK_a && key <= SDLK_z;
}

// The character of a plain ASCII key when the window system gave none: letters follow Shift
// and Caps Lock; other keys type their own code.
std::uint8_t asciiOf(int key, unsigned modifiers)
{
    if (isLetter(key)) {
        const bool upper = ((modifiers & KMOD_SHIFT) != 0) != ((modifiers & KMOD_CAPS) != 0);
        return std::uint8_t(upper ? key - 'a' + 'A' : key);
    }
    if (key >= 1 && key <= 127 && key != SDLK_DELETE)
        return std::uint8_t(key);
    return 0;
}

std::optional<KeyEntry> scanEntry(const KeyPress& press)
{
    const std::uint8_t scan = pcScanCode(press.key, press.hardwareCode);
    if (scan == 0)
        return std::nullopt;
    return KeyEntry{0, scan};
}

} // namespace

std::uint8_t pcScanCode(int key, std::uint8_t hardwareCode)
{
    for (const ScanCode& entry : fixedScanCodes)
        if (entry.key == key)
            return entry.code;
    // X numbers the main block of a PC keyboard by its scan code plus 8.
    if (hardwareCode > 8)
        return std::uint8_t(hardwareCode - 8);
    return 0;
}

std::optional<KeyEntry> translateKey(const KeyPress& press)
{
    if (isModifierOrLock(press.key))
        return std::nullopt;
    if ((press.modifiers & KMOD_ALT) != 0 || isCharacterless(press.key))
        return scanEntry(press);
    if (press.key == SDLK_ESCAPE)
        return KeyEntry{27, 0};
    if ((press.modifiers & KMOD_CTRL) != 0 && isLetter(press.key))
        return KeyEntry{std::uint8_t(press.key - 'a' + 1), 0};
    if (press.character != 0) {
        if (press.character <= 0xFF)
            return KeyEntry{std::uint8_t(press.character), 0};
        return scanEntry(press);
    }
    if (const std::uint8_t ascii = asciiOf(press.key, press.modifiers))
        return KeyEntry{ascii, 0};
    return scanEntry(press);
}

PlatformKey platformKey(const KeyPress& press)
{
    const bool alt = (press.modifiers & KMOD_ALT) != 0;
    const bool ctrl = (press.modifiers & KMOD_CTRL) != 0;
    if ((alt && press.key == SDLK_F4) || press.key == SDLK_BREAK || (ctrl && press.key == SDLK_PAUSE))
        return PlatformKey::quit;
    if (press.key == SDLK_PAUSE)
        return PlatformKey::pause;
    if (alt && (press.key == SDLK_RETURN || press.key == SDLK_KP_ENTER))
        return PlatformKey::switchDisplay;
    return PlatformKey::none;
}

} // namespace platform
