// sdl2_calls.cpp -- the SDL 2 beneath an SDL 1.2 over it.
#include "sdl/sdl2/sdl2_calls.h"

namespace platform {

namespace {

// SDL 2 numbers its windows from 1, one number for each window it ever made; an SDL 1.2 over it
// makes one or two before the game's window is up.
constexpr std::uint32_t windowNumbersTried = 64;

} // namespace

void* firstSdl2Window(Sdl2WindowFromNumber windowFromNumber)
{
    for (std::uint32_t number = 1; number <= windowNumbersTried; ++number)
        if (void* window = windowFromNumber(number))
            return window;
    return nullptr;
}

} // namespace platform
