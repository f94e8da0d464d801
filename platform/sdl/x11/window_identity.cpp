// window_identity.cpp -- the window's class and icon, on both SDL 1.2s.
#include "sdl/x11/window_identity.h"

#include "sdl/x11/window_info.h"
#include "sdl/x11/window_icon.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <X11/Xutil.h>

namespace platform {

namespace {

// Classic SDL 1.2 reads the class from this variable; SDL 2 behind sdl12-compat reads it too, on
// X11 and, when nothing more particular is set, as the Wayland application id.
constexpr char classVariable[] = "SDL_VIDEO_X11_WMCLASS";
// The menu entry's StartupWMClass, and its file's name.
constexpr char windowClass[] = "quavermimic";
constexpr int iconPixelCount = windowIconSide * windowIconSide;

// Classic SDL 1.2 makes its top-level X window when SDL starts, and shows an icon only as the old
// WM_HINTS pixmap, which today's docks and task bars pass over. SDL 2 behind sdl12-compat makes its
// window with the first display mode and writes _NET_WM_ICON itself from the icon SDL is given. So
// a top-level window that is already there before the first mode is given the property here.
void writeNetWmIcon()
{
    withX11Windows([](const X11Windows& x11) {
        if (x11.topLevel == 0)
            return;
        // Format 32 properties travel as longs in Xlib, whatever their size.
        std::vector<unsigned long> cardinals{windowIconSide, windowIconSide};
        cardinals.insert(cardinals.end(), windowIconPixels, windowIconPixels + iconPixelCount);
        XChangeProperty(x11.display, x11.topLevel, XInternAtom(x11.display, "_NET_WM_ICON", False), XA_CARDINAL,
            32, PropModeReplace, reinterpret_cast<const unsigned char*>(cardinals.data()), int(cardinals.size()));
        XFlush(x11.display);
    });
}

// Both parts of the class the window carries; empty when it carries none.
std::pair<std::string, std::string> classOf(Display* display, Window window)
{
    XClassHint hint{};
    if (XGetClassHint(display, window, &hint) == 0)
        return {};
    std::pair<std::string, std::string> parts{hint.res_name != nullptr ? hint.res_name : "",
        hint.res_class != nullptr ? hint.res_class : ""};
    XFree(hint.res_name);
    XFree(hint.res_class);
    return parts;
}

} // namespace

void claimWindowClass()
{
    const char* named = std::getenv(classVariable);
    if (named == nullptr || *named == '\0')
        setenv(classVariable, windowClass, 1);
}

void showGameIcon()
{
    SDL_Surface* icon = SDL_CreateRGBSurface(SDL_SWSURFACE, windowIconSide, windowIconSide, 32, 0x00FF0000u,
        0x0000FF00u, 0x000000FFu, 0xFF000000u);
    if (icon == nullptr)
        return;
    if (SDL_LockSurface(icon) == 0) {
        for (int y = 0; y < windowIconSide; ++y)
            std::memcpy(static_cast<Uint8*>(icon->pixels) + std::size_t(y) * icon->pitch,
                windowIconPixels + std::size_t(y) * windowIconSide, std::size_t(windowIconSide) * 4);
        SDL_UnlockSurface(icon);
        // SDL makes its own copy: the classic library turns it into the icon pixmap at once,
        // sdl12-compat keeps it for the window it makes with the first mode.
        SDL_WM_SetIcon(icon, nullptr);
        writeNetWmIcon();
    }
    SDL_FreeSurface(icon);
}

void settleWindowClass()
{
    const char* named = std::getenv(classVariable);
    if (named == nullptr || *named == '\0')
        return;
    withX11Windows([named](const X11Windows& x11) {
        if (x11.topLevel == 0 || classOf(x11.display, x11.topLevel) == std::pair<std::string, std::string>(named, named))
            return;
        // Work-around (SDL 3.4 beneath sdl2-compat): the class's first part is the program file's name.
        std::string name = named;
        std::string className = named;
        XClassHint hint{name.data(), className.data()};
        XSetClassHint(x11.display, x11.topLevel, &hint);
        XFlush(x11.display);
    });
}

} // namespace platform
