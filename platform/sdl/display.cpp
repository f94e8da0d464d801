// display.cpp -- window, modes and the refresh's copy to the display, on SDL 1.2.
#include "sdl/display.h"

#include "platform.h"
#include "sdl/sdl2/pointer_arrow.h"
#include "sdl/sdl2/pointer_shown.h"
#include "sdl/sdl2/window_frame.h"
#include "sdl/x11/mode_set_keys.h"
#include "sdl/x11/raw_pointer.h"
#include "sdl/x11/window_identity.h"
#include "sdl/x11/window_info.h"

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

namespace platform {

namespace {

constexpr char windowTitle[] = "Untitled";

std::vector<DisplaySize> listedFullScreenModes()
{
    SDL_PixelFormat format{};
    format.BitsPerPixel = screenDepth;
    format.BytesPerPixel = screenDepth / 8;
    return listedSizes(SDL_ListModes(&format, SDL_FULLSCREEN | SDL_SWSURFACE));
}

// The desktop as it stands before the game sets any mode: the classic library reports the mode it
// set from then on.
DisplaySize desktopSize()
{
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    return info != nullptr ? DisplaySize{info->current_w, info->current_h} : DisplaySize{};
}

// Stretches the full-screen window over the desktop where no window manager runs, for an SDL 1.2
// over SDL 2, which lays its picture out for the whole desktop at once.
// Work-around (sdl12-compat 1.2.60 over SDL 2.26): with no window manager, full screen keeps the windowed size.
void coverDesktopWithoutWindowManager()
{
    withX11Windows([](const X11Windows& x11) {
        if (x11.window == 0)
            return;
        Display* display = x11.display;
        const int screen = DefaultScreen(display);
        const std::string selection = "WM_S" + std::to_string(screen);
        if (XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) == None) {
            XMoveResizeWindow(display, x11.window, 0, 0, unsigned(DisplayWidth(display, screen)),
                unsigned(DisplayHeight(display, screen)));
            XFlush(display);
        }
    });
}

bool laidOutLikeTheScreenImage(const SDL_PixelFormat& format)
{
    return format.BytesPerPixel == 4 && format.Rmask == 0x00FF0000u && format.Gmask == 0x0000FF00u
        && format.Bmask == 0x000000FFu;
}

void copyRow(const Pixel* from, Uint8* to, int count, const SDL_PixelFormat& format)
{
    if (laidOutLikeTheScreenImage(format)) {
        std::memcpy(to, from, std::size_t(count) * 4);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const Pixel p = from[i];
        const Uint32 mapped = SDL_MapRGB(const_cast<SDL_PixelFormat*>(&format), Uint8(p >> 16), Uint8(p >> 8), Uint8(p));
        std::memcpy(to + std::size_t(i) * format.BytesPerPixel, &mapped, format.BytesPerPixel);
    }
}

} // namespace

std::vector<DisplaySize> listedSizes(SDL_Rect** modes)
{
    std::vector<DisplaySize> sizes;
    // "Any size" is no list of modes to choose from: the game stays in its window.
    if (modes == nullptr || modes == reinterpret_cast<SDL_Rect**>(-1))
        return sizes;
    for (int i = 0; modes[i] != nullptr; ++i)
        sizes.push_back({modes[i]->w, modes[i]->h});
    return sizes;
}

bool SdlDisplay::setMode(DisplaySize size, bool fullScreen)
{
    const Uint32 flags = SDL_SWSURFACE | (fullScreen ? SDL_FULLSCREEN : 0);
    SDL_Surface* surface = nullptr;
    {
        const KeysKeptThroughModeSet keys(runningLibrary() == Backing::Library::classic);
        surface = SDL_SetVideoMode(size.width, size.height, screenDepth, flags);
    }
    if (surface == nullptr) {
        // A refused mode may leave SDL with another surface or none: follow whatever it has.
        surface_ = SDL_GetVideoSurface();
        surfaceSize_ = surface_ != nullptr ? DisplaySize{surface_->w, surface_->h} : DisplaySize{};
        return false;
    }
    surface_ = surface;
    ++modesSet_;
    surfaceSize_ = {surface->w, surface->h};
    fullScreen_ = fullScreen;
    SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
    SDL_Flip(surface_);
    showPointerOverGame(sdl2_, pointerShown_);
    pointerRelease_.release();
    return true;
}

std::optional<Backing> SdlDisplay::openWindow()
{
    SDL_WM_SetCaption(windowTitle, windowTitle);
    // The SDL 2 beneath has started with the video, before any window.
    if (runningLibrary() == Backing::Library::overSdl2)
        sdl2_ = Sdl2Calls::find();
    showPointerOverGame(sdl2_, false);
    showGameIcon();
    desktop_ = desktopSize();
    if (!setMode({screenWidth, screenHeight}, false))
        return std::nullopt;
    settleWindowClass();
    backing_ = Backing::find();
    pointerRelease_ = PointerRelease(backing_);
    showSdl2Arrow(backing_);
    declineRawPointerEvents();
    return backing_;
}

bool SdlDisplay::enterFullScreen()
{
    const std::optional<DisplaySize> mode = chooseFullScreenMode(listedFullScreenModes());
    if (!mode)
        return false;
    // Work-around (weston 10, 16): a framed window going full screen on an output of its own size stands off by half its frame.
    showWaylandFrame(backing_, false);
    pointerRelease_.holdAheadOfFullScreen();
    if (setMode(fullScreenSurface(*mode, desktop_), true)) {
        if (!backing_.centresFullScreen())
            coverDesktopWithoutWindowManager();
        return true;
    }
    // The system listed the mode but refused it: carry on in the window.
    leaveFullScreen();
    return false;
}

void SdlDisplay::leaveFullScreen()
{
    // Asked for while still full screen, where it is not drawn, the frame comes with the window.
    showWaylandFrame(backing_, true);
    setMode({screenWidth, screenHeight}, false);
    redrawWaylandFrame(backing_);
}

void SdlDisplay::present(const Image& frame)
{
    if (surface_ == nullptr || frame.width != surface_->w || frame.height != surface_->h)
        return;
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) < 0)
        return;
    auto* rows = static_cast<Uint8*>(surface_->pixels);
    for (int y = 0; y < frame.height; ++y)
        copyRow(frame.pixels.data() + std::size_t(y) * std::size_t(frame.width), rows + std::size_t(y) * surface_->pitch, frame.width, *surface_->format);
    if (SDL_MUSTLOCK(surface_))
        SDL_UnlockSurface(surface_);
    SDL_Flip(surface_);
}

bool SdlDisplay::presentInPlace(const std::function<void(FrameView)>& paint)
{
    if (surface_ == nullptr || !laidOutLikeTheScreenImage(*surface_->format) || surface_->pitch % 4 != 0)
        return false;
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) < 0)
        return false;
    paint({static_cast<Pixel*>(surface_->pixels), surface_->w, surface_->h, std::size_t(surface_->pitch / 4)});
    if (SDL_MUSTLOCK(surface_))
        SDL_UnlockSurface(surface_);
    SDL_Flip(surface_);
    return true;
}

void SdlDisplay::setPointerShown(bool shown)
{
    if (shown == pointerShown_)
        return;
    pointerShown_ = shown;
    showPointerOverGame(sdl2_, shown);
}

} // namespace platform
