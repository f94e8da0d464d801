// window_frame.cpp -- SDL 2's frame around its window on Wayland.
#include "sdl/sdl2/window_frame.h"

#include "sdl/backing.h"

#include <string>

namespace platform {

namespace {

// SDL 2's window when SDL 2 draws its frame on Wayland, else nullptr.
void* framedWindow(const Backing& backing)
{
    const std::optional<Sdl2Calls>& sdl2 = backing.sdl2;
    if (backing.windowSystem != Backing::WindowSystem::wayland || !sdl2 || sdl2->setWindowBordered == nullptr)
        return nullptr;
    return sdl2->firstWindow();
}

} // namespace

void showWaylandFrame(const Backing& backing, bool shown)
{
    if (void* window = framedWindow(backing))
        backing.sdl2->setWindowBordered(window, shown ? 1 : 0);
}

void redrawWaylandFrame(const Backing& backing)
{
    void* window = framedWindow(backing);
    if (window == nullptr || backing.sdl2->getWindowTitle == nullptr || backing.sdl2->setWindowTitle == nullptr)
        return;
    // The frame is drawn anew when its title changes: a title for a moment, then the window's own.
    const std::string title = backing.sdl2->getWindowTitle(window);
    backing.sdl2->setWindowTitle(window, (title + " ").c_str());
    backing.sdl2->setWindowTitle(window, title.c_str());
}

} // namespace platform
