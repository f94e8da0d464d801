// pointer_arrow.cpp -- SDL 2's system arrow, beneath an SDL 1.2 over it.
#include "sdl/sdl2/pointer_arrow.h"

#include "sdl/backing.h"

namespace platform {

namespace {

constexpr int sdl2SystemArrow = 0; // SDL_SYSTEM_CURSOR_ARROW

} // namespace

void showSdl2Arrow(const Backing& backing)
{
    const std::optional<Sdl2Calls>& sdl2 = backing.sdl2;
    if (!sdl2 || sdl2->createSystemCursor == nullptr || sdl2->setCursor == nullptr)
        return;
    // SDL 2 frees its cursors when its video ends.
    if (void* arrow = sdl2->createSystemCursor(sdl2SystemArrow))
        sdl2->setCursor(arrow);
}

} // namespace platform
