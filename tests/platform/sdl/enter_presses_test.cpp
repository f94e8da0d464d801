// enter_presses_test.cpp -- each Alt+Enter counts once, whatever the library passes on of it: its
// key repeat, its own releases, presses it swallowed or took into its key state unsaid.
#include "sdl/enter_presses.h"

#include <SDL_keysym.h>
#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

// Replays short sequences of keyboard events into an EnterPresses and checks how many Alt+Enter
// presses it reports. Each table row pairs a sequence with its expected total, and the test's
// switch turns each event into one call on the tracker and adds up what the calls report. The
// order within a row matters, because one tracker sees the whole row and its answer to an event
// depends on the earlier ones.
struct KeyEvent {
    enum Kind {
        down,       // a press passed on
        up,         // a release passed on
        letGo,      // the library lets go of every key itself (a mode set, the input focus lost)
        shownDown,  // the key state at the end of an input pass shows the key down
        shownUp,    // ... shows it up
    } kind;
    // Rows with letGo put 0 here, since that event concerns every key and the replay passes no key
    // on for it.
    int key;
    bool alt; // Alt held, as the event's or the library's modifiers say
};

constexpr bool withAlt = true, noAlt = false;
constexpr int enter = SDLK_RETURN, keypadEnter = SDLK_KP_ENTER;

struct EnterCase {
    const char* rule;
    std::vector<KeyEvent> events;
    // The total over the whole row, not per event: the row with a keypad press, a main Enter
    // release and a keypad release expects 2, one for the keypad press and one for the main key's
    // lone release.
    int altEnters;
};

// Rows with shownDown or shownUp mark where an input pass ends, so moving such an event changes
// the meaning of the row.
const EnterCase enterCases[] = {
    {"a whole Alt+Enter is counted by its press alone", {{KeyEvent::down, enter, withAlt}, {KeyEvent::up, enter, withAlt}}, 1},
    {"a release of Alt+Enter without its press stands for the press", {{KeyEvent::up, enter, withAlt}}, 1},
    {"the keypad's Enter likewise", {{KeyEvent::up, keypadEnter, withAlt}}, 1},
    {"Enter released without Alt is no switch", {{KeyEvent::up, enter, noAlt}}, 0},
    {"another key released alone is no switch", {{KeyEvent::up, SDLK_a, withAlt}}, 0},
    {"the two Enter keys are told apart",
        {{KeyEvent::down, keypadEnter, withAlt}, {KeyEvent::up, enter, withAlt}, {KeyEvent::up, keypadEnter, withAlt}}, 2},
    {"a press seen, then a swallowed one: the second release counts",
        {{KeyEvent::down, enter, withAlt}, {KeyEvent::up, enter, withAlt}, {KeyEvent::up, enter, withAlt}}, 2},
    {"key repeat's presses count nothing extra",
        {{KeyEvent::down, enter, withAlt}, {KeyEvent::down, enter, withAlt}, {KeyEvent::down, enter, withAlt},
            {KeyEvent::up, enter, withAlt}, {KeyEvent::down, enter, withAlt}, {KeyEvent::down, enter, withAlt}}, 2},
    {"held through a mode set: the library's own release and the key shown down again count nothing",
        {{KeyEvent::down, enter, withAlt}, {KeyEvent::shownDown, enter, withAlt}, {KeyEvent::letGo, 0, withAlt},
            {KeyEvent::up, enter, withAlt}, {KeyEvent::shownDown, enter, withAlt}, {KeyEvent::up, enter, withAlt},
            {KeyEvent::shownUp, enter, noAlt}}, 1},
    {"released while the library let go: the next press is a new one",
        {{KeyEvent::down, enter, withAlt}, {KeyEvent::letGo, 0, withAlt}, {KeyEvent::up, enter, withAlt},
            {KeyEvent::shownUp, enter, withAlt}, {KeyEvent::down, enter, withAlt}, {KeyEvent::up, enter, withAlt}}, 2},
    {"a release the library owed but never passed on is forgotten once the queue is drained",
        {{KeyEvent::down, enter, withAlt}, {KeyEvent::letGo, 0, withAlt}, {KeyEvent::shownUp, enter, withAlt},
            {KeyEvent::down, enter, withAlt}, {KeyEvent::up, enter, withAlt}, {KeyEvent::down, enter, withAlt}}, 3},
    {"a press the library took into its key state unsaid counts once, with its release",
        {{KeyEvent::shownDown, enter, withAlt}, {KeyEvent::shownDown, enter, withAlt}, {KeyEvent::up, enter, withAlt},
            {KeyEvent::shownUp, enter, withAlt}}, 1},
    {"Enter shown down without Alt is no switch",
        {{KeyEvent::shownDown, enter, noAlt}, {KeyEvent::up, enter, noAlt}}, 0},
    {"Alt let go before Enter is shown down: Alt was held with it",
        {{KeyEvent::up, SDLK_LALT, noAlt}, {KeyEvent::shownDown, enter, noAlt}, {KeyEvent::up, enter, noAlt}}, 1},
    {"Alt let go before a lone release of Enter: Alt was held with it",
        {{KeyEvent::up, SDLK_RALT, noAlt}, {KeyEvent::up, keypadEnter, noAlt}}, 1},
    {"Alt let go before Enter's last release is not held with the next press unsaid",
        {{KeyEvent::up, SDLK_LALT, noAlt}, {KeyEvent::down, enter, noAlt}, {KeyEvent::up, enter, noAlt},
            {KeyEvent::up, enter, noAlt}, {KeyEvent::shownDown, enter, noAlt}}, 0},
};

TEST(AltEnter, EachPressCountsOnceWhateverTheLibraryPassesOnOfIt)
{
    for (const EnterCase& c : enterCases) {
        SCOPED_TRACE(c.rule);
        // A fresh tracker for each row, so no held key or awaited release leaks into the next one.
        EnterPresses presses;
        int found = 0;
        for (const KeyEvent& event : c.events) {
            switch (event.kind) {
            case KeyEvent::down:
                // The tracker is asked first and Alt tested second. With the operands swapped, a
                // press without Alt would never reach the tracker, and the row that presses Enter
                // after Alt was let go depends on it being seen.
                found += presses.down(event.key) && event.alt;
                break;
            case KeyEvent::up:
                // Alt goes in as an argument here because a release may itself count. Releases of
                // the Alt keys take this path too, which lets a later Enter with noAlt still count
                // as 1.
                found += presses.up(event.key, event.alt);
                break;
            case KeyEvent::letGo:
                // Adds nothing to the total; it only affects how later events are judged.
                presses.libraryReleasesAll();
                break;
            case KeyEvent::shownDown:
            case KeyEvent::shownUp:
                found += presses.keyState(event.key, event.kind == KeyEvent::shownDown, event.alt);
                break;
            }
        }
        // A mismatch doesn't stop the loop, so the remaining rows still run.
        EXPECT_EQ(found, c.altEnters);
    }
}

} // namespace
} // namespace platform
