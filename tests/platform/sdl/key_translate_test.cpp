// key_translate_test.cpp -- the keyboard queue's entries for the keys a player presses.
#include "sdl/key_translate.h"

#include <SDL_keysym.h>
#include <gtest/gtest.h>

namespace platform {
namespace {

// One row of the translateKey table: the press goes in, the entry is what must come out, and the
// rule text names the row when a check fails.
struct KeyCase {
    const char* rule;
    KeyPress press;
    // An empty optional means the press puts nothing in the queue, as with Shift alone. That
    // differs from an entry whose character is 0, which still carries a scan code: the up arrow
    // gives {0, 72}.
    std::optional<KeyEntry> entry;
};

// Adds the offset of 8 between a PC scan code and the X hardware code: evdev(33) is 41. The result
// is one byte, so it holds for scan codes up to 247; 248 would wrap to 0. The up arrow shows why
// some rows write the hardware code out: its scan code 72 would give 80, while X reports 111.
constexpr std::uint8_t evdev(int pcScanCode) { return std::uint8_t(pcScanCode + 8); }

// Hardware codes as X reports them on a PC keyboard (evdev): the arrows and the block above
// them are not their scan code plus 8, the main block is.
const KeyCase keyCases[] = {
    {"a letter as typed", {SDLK_f, KMOD_NONE, 'f', evdev(33)}, KeyEntry{102, 0}},
    {"Shift gives the capital", {SDLK_f, KMOD_LSHIFT, 'F', evdev(33)}, KeyEntry{70, 0}},
    {"Caps Lock gives the capital", {SDLK_f, KMOD_CAPS, 'F', evdev(33)}, KeyEntry{70, 0}},
    {"Shift and Caps Lock cancel", {SDLK_f, KMOD_LSHIFT | KMOD_CAPS, 'f', evdev(33)}, KeyEntry{102, 0}},
    {"no character reported: Shift applied here", {SDLK_h, KMOD_RSHIFT, 0, evdev(35)}, KeyEntry{'H', 0}},
    {"no character reported: Caps Lock applied here", {SDLK_n, KMOD_CAPS, 0, evdev(49)}, KeyEntry{'N', 0}},
    {"no character reported: digit", {SDLK_7, KMOD_NONE, 0, evdev(8)}, KeyEntry{'7', 0}},
    {"Esc", {SDLK_ESCAPE, KMOD_NONE, 27, evdev(1)}, KeyEntry{27, 0}},
    {"Esc with Ctrl stays Esc", {SDLK_ESCAPE, KMOD_LCTRL, 27, evdev(1)}, KeyEntry{27, 0}},
    {"Ctrl+F", {SDLK_f, KMOD_LCTRL, 6, evdev(33)}, KeyEntry{6, 0}},
    {"Ctrl+H even when the system gives backspace's code", {SDLK_h, KMOD_RCTRL, 0, evdev(35)}, KeyEntry{8, 0}},
    {"Ctrl+Shift+N", {SDLK_n, KMOD_LCTRL | KMOD_LSHIFT, 'N', evdev(49)}, KeyEntry{14, 0}},
    {"Ctrl+R", {SDLK_r, KMOD_LCTRL, 18, evdev(19)}, KeyEntry{18, 0}},
    {"Alt+letter: code 0 and the letter's scan code", {SDLK_f, KMOD_LALT, 'f', evdev(33)}, KeyEntry{0, 33}},
    {"Alt+letter keeps the PC code whatever the hardware code", {SDLK_q, KMOD_RALT, 'q', 0}, KeyEntry{0, 16}},
    {"Alt+digit", {SDLK_1, KMOD_LALT, '1', evdev(2)}, KeyEntry{0, 2}},
    {"Alt+Esc", {SDLK_ESCAPE, KMOD_LALT, 27, evdev(1)}, KeyEntry{0, 1}},
    {"up arrow", {SDLK_UP, KMOD_NONE, 0, 111}, KeyEntry{0, 72}},
    {"down arrow", {SDLK_DOWN, KMOD_NONE, 0, 116}, KeyEntry{0, 80}},
    {"left arrow", {SDLK_LEFT, KMOD_NONE, 0, 113}, KeyEntry{0, 75}},
    {"right arrow", {SDLK_RIGHT, KMOD_NONE, 0, 114}, KeyEntry{0, 77}},
    {"Home", {SDLK_HOME, KMOD_NONE, 0, 110}, KeyEntry{0, 71}},
    {"End", {SDLK_END, KMOD_NONE, 0, 115}, KeyEntry{0, 79}},
    {"Page Up", {SDLK_PAGEUP, KMOD_NONE, 0, 112}, KeyEntry{0, 73}},
    {"Page Down", {SDLK_PAGEDOWN, KMOD_NONE, 0, 117}, KeyEntry{0, 81}},
    {"Insert", {SDLK_INSERT, KMOD_NONE, 0, 118}, KeyEntry{0, 82}},
    {"Delete, though X types 127 for it", {SDLK_DELETE, KMOD_NONE, 127, 119}, KeyEntry{0, 83}},
    {"F1", {SDLK_F1, KMOD_NONE, 0, evdev(59)}, KeyEntry{0, 59}},
    {"F10", {SDLK_F10, KMOD_NONE, 0, evdev(68)}, KeyEntry{0, 68}},
    {"F11", {SDLK_F11, KMOD_NONE, 0, 95}, KeyEntry{0, 87}},
    {"F12", {SDLK_F12, KMOD_NONE, 0, 96}, KeyEntry{0, 88}},
    {"F5 with Shift is still the key without a character", {SDLK_F5, KMOD_LSHIFT, 0, evdev(63)}, KeyEntry{0, 63}},
    {"Enter", {SDLK_RETURN, KMOD_NONE, 13, evdev(28)}, KeyEntry{13, 0}},
    {"space", {SDLK_SPACE, KMOD_NONE, ' ', evdev(57)}, KeyEntry{32, 0}},
    {"a Latin-1 character", {SDLK_WORLD_4, KMOD_NONE, 0xE9, 0}, KeyEntry{0xE9, 0}},
    {"a key off the table without a character: its hardware code less 8", {SDLK_PRINT, KMOD_NONE, 0, 107}, KeyEntry{0, 99}},
    {"a character beyond one byte: code 0 and the scan code", {SDLK_WORLD_5, KMOD_NONE, 0x20AC, evdev(18)}, KeyEntry{0, 18}},
    {"left Shift alone", {SDLK_LSHIFT, KMOD_LSHIFT, 0, 50}, std::nullopt},
    {"right Ctrl alone", {SDLK_RCTRL, KMOD_RCTRL, 0, 105}, std::nullopt},
    {"left Alt alone", {SDLK_LALT, KMOD_LALT, 0, 64}, std::nullopt},
    {"Caps Lock alone", {SDLK_CAPSLOCK, KMOD_NONE, 0, 66}, std::nullopt},
    {"Num Lock alone", {SDLK_NUMLOCK, KMOD_NONE, 0, 77}, std::nullopt},
    {"Scroll Lock alone", {SDLK_SCROLLOCK, KMOD_NONE, 0, 78}, std::nullopt},
    {"a key with no character and no known code", {SDLK_UNKNOWN, KMOD_NONE, 0, 0}, std::nullopt},
};

TEST(KeyTranslation, EachPressGivesTheEntryOfItsRule)
{
    for (const KeyCase& c : keyCases) {
        // The trace lasts until the end of this pass of the loop, so it is attached to failures of
        // this row only.
        SCOPED_TRACE(c.rule);
        const std::optional<KeyEntry> got = translateKey(c.press);
        // Presence is compared before the contents. A mismatch leaves the test at once, so later
        // rows are not run; when it holds, both optionals are filled or both are empty, and
        // testing one of them below is enough to read the other.
        ASSERT_EQ(got.has_value(), c.entry.has_value());
        if (got) {
            // Compared as int so that a failure shows the code as a number, also where it has no
            // printable form, such as 6 for Ctrl+F.
            EXPECT_EQ(int(got->character), int(c.entry->character));
            EXPECT_EQ(int(got->scanCode), int(c.entry->scanCode));
        }
    }
}

// Here no optional is needed: PlatformKey::none is itself the answer for a press left to the game.
struct PlatformKeyCase {
    const char* rule;
    KeyPress press;
    PlatformKey meaning;
};

// Neighbouring rows change only the modifier to show what decides: F4 quits with either Alt but
// not alone, and Pause turns into quit with Ctrl but not with Shift. Break has hardware code 0, so
// its answer cannot rest on that code. Alt+Esc is none here and has its own entry, {0, 1}, in the
// table above.
const PlatformKeyCase platformKeyCases[] = {
    {"Alt+F4 quits", {SDLK_F4, KMOD_LALT, 0, evdev(62)}, PlatformKey::quit},
    {"Alt+F4 with the right Alt quits", {SDLK_F4, KMOD_RALT, 0, evdev(62)}, PlatformKey::quit},
    {"F4 alone is the game's", {SDLK_F4, KMOD_NONE, 0, evdev(62)}, PlatformKey::none},
    {"Break quits", {SDLK_BREAK, KMOD_NONE, 0, 0}, PlatformKey::quit},
    {"Ctrl+Pause is Break: quits", {SDLK_PAUSE, KMOD_LCTRL, 0, 127}, PlatformKey::quit},
    {"Pause pauses", {SDLK_PAUSE, KMOD_NONE, 0, 127}, PlatformKey::pause},
    {"Pause with Shift still pauses", {SDLK_PAUSE, KMOD_LSHIFT, 0, 127}, PlatformKey::pause},
    {"Alt+Enter switches the display", {SDLK_RETURN, KMOD_LALT, 13, evdev(28)}, PlatformKey::switchDisplay},
    {"Alt+Enter on the keypad switches too", {SDLK_KP_ENTER, KMOD_RALT, 13, 104}, PlatformKey::switchDisplay},
    {"Enter alone is the game's", {SDLK_RETURN, KMOD_NONE, 13, evdev(28)}, PlatformKey::none},
    {"Ctrl+Enter is the game's", {SDLK_RETURN, KMOD_LCTRL, 13, evdev(28)}, PlatformKey::none},
    {"Esc is the game's, with Alt too", {SDLK_ESCAPE, KMOD_LALT, 27, evdev(1)}, PlatformKey::none},
    {"a letter is the game's", {SDLK_f, KMOD_NONE, 'f', evdev(33)}, PlatformKey::none},
};

TEST(KeyTranslation, ThePlatformAnswersItsOwnKeysBeforeTheGame)
{
    for (const PlatformKeyCase& c : platformKeyCases) {
        SCOPED_TRACE(c.rule);
        // A wrong answer does not stop the loop, so one run reports all the rows that fail.
        EXPECT_EQ(int(platformKey(c.press)), int(c.meaning));
    }
}

// A nonzero character gives a text of one char and the scan code is dropped, even when the entry
// has both, as {'f', 33} does. Character 0 gives two chars, the 0 and then the scan code.
TEST(KeyTranslation, ReadAKeyTextOfAnEntry)
{
    EXPECT_EQ(keyText({27, 1}), std::string(1, char(27)));
    EXPECT_EQ(keyText({'f', 33}), "f");
    // The expected text starts with a zero char, so it is built from a list of chars: made from a
    // C string it would end at that zero and be empty. The outer parentheses keep the macro from
    // splitting its arguments at the comma inside the braces.
    EXPECT_EQ(keyText({0, 72}), (std::string{char(0), char(72)}));
}

} // namespace
} // namespace platform
