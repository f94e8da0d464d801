// sdl_pointer_hold.cpp -- letting go of the pointer that SDL holds with full screen.
#include "sdl_pointer_hold.h"

#include <SDL.h>

#include <dlfcn.h>

namespace platform {

PointerHold PointerHold::find()
{
    PointerHold hold;
    // An SDL 1.2 over SDL 2 names the SDL 2 window it draws in; the classic library has no such call.
    hold.windowBeneath_ = reinterpret_cast<WindowBeneath>(dlsym(RTLD_DEFAULT, "SDL12COMPAT_GetWindow"));
    if (hold.windowBeneath_ == nullptr)
        return hold;
    // SDL 2 is loaded by then, privately to the library that uses it: found by its name, not loaded again.
    if (void* sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD)) {
        hold.setWindowHold_ = reinterpret_cast<SetWindowHold>(dlsym(sdl2, "SDL_SetWindowGrab"));
        // The library keeps SDL 2 loaded for the whole run; this handle only counted it once more.
        dlclose(sdl2);
    }
    return hold;
}

void PointerHold::release() const
{
    SDL_WM_GrabInput(SDL_GRAB_OFF);
    if (windowBeneath_ == nullptr || setWindowHold_ == nullptr)
        return;
    if (void* window = windowBeneath_())
        setWindowHold_(window, 0);
}

} // namespace platform
