// pointer_release.cpp -- letting go of the pointer that SDL holds with full screen.
#include "sdl/sdl2/pointer_release.h"

#include "sdl/backing.h"

#include <SDL.h>

namespace platform {

PointerRelease::PointerRelease(const Backing& backing)
    : sdl2_(backing.sdl2), onWayland_(backing.windowSystem == Backing::WindowSystem::wayland)
{
}

void PointerRelease::release() const
{
    SDL_WM_GrabInput(SDL_GRAB_OFF);
    holdBeneath(false);
}

void PointerRelease::holdBeneath(bool held) const
{
    if (!sdl2_ || sdl2_->setWindowGrab == nullptr)
        return;
    if (void* window = sdl2_->firstWindow())
        sdl2_->setWindowGrab(window, held ? 1 : 0);
}

void PointerRelease::holdAheadOfFullScreen() const
{
    if (onWayland_)
        holdBeneath(true);
}

} // namespace platform
