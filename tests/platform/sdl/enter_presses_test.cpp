// enter_presses_test.cpp -- an Alt+Enter whose press the library swallowed still counts, once.
#include "sdl/enter_presses.h"

#include <SDL_keysym.h>
#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

struct KeyEvent {
    bool down;
    int key;
    bool alt;
};

struct EnterCase {
    const char* rule;
    std::vector<KeyEvent> events;
    int pressesFoundFromReleases;
};

const EnterCase enterCases[] = {
    {"a whole Alt+Enter is counted by its press alone", {{true, SDLK_RETURN, true}, {false, SDLK_RETURN, true}}, 0},
    {"a release of Alt+Enter without its press stands for the press", {{false, SDLK_RETURN, true}}, 1},
    {"the keypad's Enter likewise", {{false, SDLK_KP_ENTER, true}}, 1},
    {"Enter released without Alt is no switch", {{false, SDLK_RETURN, false}}, 0},
    {"another key released alone is no switch", {{false, SDLK_a, true}}, 0},
    {"the two Enter keys are told apart",
        {{true, SDLK_KP_ENTER, true}, {false, SDLK_RETURN, true}, {false, SDLK_KP_ENTER, true}}, 1},
    {"a press seen, then a swallowed one: the second release counts",
        {{true, SDLK_RETURN, true}, {false, SDLK_RETURN, true}, {false, SDLK_RETURN, true}}, 1},
    {"key repeat's presses and one release count nothing extra",
        {{true, SDLK_RETURN, true}, {true, SDLK_RETURN, true}, {true, SDLK_RETURN, true}, {false, SDLK_RETURN, true}}, 0},
};

TEST(AltEnter, AReleaseWhosePressTheLibrarySwallowedCountsAsThePress)
{
    for (const EnterCase& c : enterCases) {
        SCOPED_TRACE(c.rule);
        EnterPresses presses;
        int found = 0;
        for (const KeyEvent& event : c.events) {
            if (event.down)
                presses.down(event.key);
            else if (presses.upWithoutPress(event.key, event.alt))
                ++found;
        }
        EXPECT_EQ(found, c.pressesFoundFromReleases);
    }
}

} // namespace
} // namespace platform
