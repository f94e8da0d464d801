// pointer_release.cpp -- letting go of the pointer that SDL holds with full screen.
#include "sdl/sdl2/pointer_release.h"

#include <SDL.h>

namespace platform {

PointerHold PointerHold::find()
{
    PointerHold hold;
    void* sdl2 = loadedSdl2();
    if (sdl2 == nullptr)
        return hold;
    hold.windowFromNumber_ = libraryCall<Sdl2WindowFromNumber>(sdl2, "SDL_GetWindowFromID");
    hold.setWindowHold_ = libraryCall<SetWindowHold>(sdl2, "SDL_SetWindowGrab");
    dlclose(sdl2);
    return hold;
}

void PointerHold::release() const
{
    SDL_WM_GrabInput(SDL_GRAB_OFF);
    if (windowFromNumber_ == nullptr || setWindowHold_ == nullptr)
        return;
    if (void* window = firstSdl2Window(windowFromNumber_))
        setWindowHold_(window, 0);
}

} // namespace platform
