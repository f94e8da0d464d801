// enter_presses.cpp -- the two Enter keys as the library passes them on and shows them.
#include "sdl/enter_presses.h"

#include <SDL_keysym.h>

namespace platform {
namespace {

// Index into enters_, or -1 for other keys, which callers must rule out before indexing.
int slotOf(int key)
{
    return key == SDLK_RETURN ? 0 : key == SDLK_KP_ENTER ? 1 : -1;
}

bool isAlt(int key)
{
    return key == SDLK_LALT || key == SDLK_RALT;
}

} // namespace

bool EnterPresses::down(int key)
{
    const int slot = slotOf(key);
    if (slot < 0)
        return true;
    Enter& enter = enters_[slot];
    const bool fresh = !enter.held;
    enter.held = true;
    // An Alt release from before this press must not count towards it.
    enter.altLetGo = false;
    return fresh;
}

bool EnterPresses::up(int key, bool alt)
{
    if (isAlt(key)) {
        // Alt may come up before Enter: the mark lets an Enter release with alt false still count
        // as Alt+Enter.
        for (Enter& enter : enters_)
            enter.altLetGo = true;
        return false;
    }
    const int slot = slotOf(key);
    if (slot < 0)
        return false;
    Enter& enter = enters_[slot];
    // A release the library owes is swallowed and held stays set, so the key still counts as down.
    if (enter.libraryReleases > 0) {
        --enter.libraryReleases;
        return false;
    }
    const bool pressSeen = enter.held;
    enter.held = false;
    // withAlt runs first so the mark is cleared even when the press was seen.
    return withAlt(enter, alt) && !pressSeen;
}

void EnterPresses::libraryReleasesAll()
{
    // Held stays set, so two calls before any release arrives owe two.
    for (Enter& enter : enters_)
        if (enter.held)
            ++enter.libraryReleases;
}

bool EnterPresses::keyState(int key, bool down, bool alt)
{
    const int slot = slotOf(key);
    if (slot < 0)
        return false;
    Enter& enter = enters_[slot];
    // With the queue drained, every release the library owed has come or never will.
    enter.libraryReleases = 0;
    // Worked out before held is overwritten, so a key already held is not taken in twice.
    const bool takenIn = down && !enter.held;
    enter.held = down;
    return takenIn && withAlt(enter, alt);
}

bool EnterPresses::withAlt(Enter& enter, bool alt)
{
    const bool altWithIt = alt || enter.altLetGo;
    enter.altLetGo = false;
    return altWithIt;
}

} // namespace platform
