// window_frame.cpp -- SDL 2's frame around its window on Wayland.
#include "sdl/sdl2/window_frame.h"

#include "sdl/backing.h"

namespace platform {

void showWaylandFrame(const Backing& backing, bool shown)
{
    const std::optional<Sdl2Calls>& sdl2 = backing.sdl2;
    if (backing.windowSystem != Backing::WindowSystem::wayland || !sdl2 || sdl2->setWindowBordered == nullptr)
        return;
    if (void* window = sdl2->firstWindow())
        sdl2->setWindowBordered(window, shown ? 1 : 0);
}

} // namespace platform
