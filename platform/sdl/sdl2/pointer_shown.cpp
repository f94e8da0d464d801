// pointer_shown.cpp -- the pointer shown or hidden over the game, and never held by its hiding.
#include "sdl/sdl2/pointer_shown.h"

#include <SDL.h>

namespace platform {

void showPointerOverGame(const std::optional<Sdl2Calls>& sdl2, bool shown)
{
    if (sdl2 && sdl2->showCursor != nullptr)
        sdl2->showCursor(shown ? 1 : 0);
    else
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

} // namespace platform
