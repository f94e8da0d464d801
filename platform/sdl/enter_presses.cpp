// enter_presses.cpp -- the presses seen of the two Enter keys.
#include "sdl/enter_presses.h"

#include <SDL_keysym.h>

namespace platform {
namespace {

int slotOf(int key)
{
    return key == SDLK_RETURN ? 0 : key == SDLK_KP_ENTER ? 1 : -1;
}

} // namespace

void EnterPresses::down(int key)
{
    if (const int slot = slotOf(key); slot >= 0)
        held_[slot] = true;
}

bool EnterPresses::upWithoutPress(int key, bool alt)
{
    const int slot = slotOf(key);
    if (slot < 0)
        return false;
    const bool pressSeen = held_[slot];
    held_[slot] = false;
    return alt && !pressSeen;
}

} // namespace platform
