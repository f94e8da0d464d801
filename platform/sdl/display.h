// display.h -- the window and the full-screen display on SDL (main thread only).
#pragma once

#include "screen/display_layout.h"
#include "screen/frame_compose.h"
#include "screen/image.h"
#include "sdl/backing.h"
#include "sdl/sdl2/pointer_release.h"

#include <functional>
#include <optional>
#include <vector>

struct SDL_Rect;
struct SDL_Surface;

namespace platform {

// The sizes in SDL's answer to a list of full-screen modes: none for no modes, and none for its
// "any size" answer, which lists nothing to choose from.
std::vector<DisplaySize> listedSizes(SDL_Rect** modes);

class SdlDisplay {
public:
    // Opens the fixed 640 x 480 window titled "Untitled", and finds out what lies beneath SDL 1.2;
    // nothing when there is no display.
    std::optional<Backing> openWindow();
    // Switches to the full-screen mode the mode rule picks; false (still windowed) when none fits.
    // Where the rule keeps the desktop as it is, the surface is the image's size, which the library
    // centres (classic) or scales to fit (over SDL 2) on the desktop itself.
    bool enterFullScreen();
    // Back to the 640 x 480 window.
    void leaveFullScreen();
    bool fullScreen() const { return fullScreen_; }
    // How many display modes have been set so far; each one empties the mouse ring.
    int modesSet() const { return modesSet_; }
    // The surface's size: the display mode's, or the image's where the library places it.
    DisplaySize surfaceSize() const { return surfaceSize_; }
    // Where the screen image's top-left corner stands on the surface.
    DisplayOrigin origin() const { return centringOrigin(surfaceSize_); }
    // Copies a display-sized frame to the display and presents it whole.
    void present(const Image& frame);
    // When the display's pixels are laid out like the screen image's, lets paint write the frame
    // straight into them and presents the whole display; false (nothing done) when they are not.
    bool presentInPlace(const std::function<void(FrameView)>& paint);
    // Shows or hides the pointer, an arrow over the game; the choice holds across mode changes.
    void setPointerShown(bool shown);

private:
    bool setMode(DisplaySize size, bool fullScreen);

    Backing backing_;
    std::optional<Sdl2Calls> sdl2_; // beneath an SDL 1.2 over SDL 2, from before the window opened
    PointerRelease pointerRelease_;
    SDL_Surface* surface_ = nullptr;
    DisplaySize surfaceSize_;
    DisplaySize desktop_; // the desktop before the game set a mode
    bool fullScreen_ = false;
    bool pointerShown_ = false;
    int modesSet_ = 0;
};

} // namespace platform
