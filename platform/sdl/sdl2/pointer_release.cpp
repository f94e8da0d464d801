// pointer_release.cpp -- letting go of the pointer that SDL holds with full screen.
#include "sdl/sdl2/pointer_release.h"

#include "sdl/backing.h"

#include <SDL.h>

namespace platform {

PointerRelease::PointerRelease(const Backing& backing) : sdl2_(backing.sdl2)
{
}

void PointerRelease::release() const
{
    SDL_WM_GrabInput(SDL_GRAB_OFF);
    if (!sdl2_ || sdl2_->setWindowGrab == nullptr)
        return;
    if (void* window = sdl2_->firstWindow())
        sdl2_->setWindowGrab(window, 0);
}

} // namespace platform
