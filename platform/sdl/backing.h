// backing.h -- which SDL 1.2 shows the game, on which window system: the library and the drivers
// beneath it told how to behave before they start, its video started on a window system, and, once
// the window is up, the one answer the back end reads about what lies beneath SDL 1.2.
#pragma once

#include "sdl/sdl2/sdl2_calls.h"

#include <optional>
#include <string>

namespace platform {

// What the SDL 1.2 that runs the game is, which window system it speaks, and what of it the back
// end reaches beneath SDL 1.2. Found once after the window opened and handed to whoever needs it:
// full-screen placement and the pointer's release (SdlDisplay), the connection the main thread
// sleeps on and the wait before Alt+Enter switches (MainLoop), the watch of SDL 2's events
// (Sdl2EventWatch), the pointer's positions (SdlEvents) and the sound output's device (SoundPlayer).
struct Backing {
    enum class Library {
        classic,  // classic SDL 1.2, which speaks X11 itself
        overSdl2, // an SDL 1.2 over SDL 2 (sdl12-compat)
    };
    enum class WindowSystem { none, x11, wayland };

    // Called by SdlDisplay::openWindow once the window's first display mode is set, when SDL 2
    // beneath an SDL 1.2 over it has made the window it shows the game in.
    static Backing find();

    // Whether a smaller full-screen surface is centred unscaled on black by the library itself, in
    // a full-screen window of its own (the classic library); an SDL 1.2 over SDL 2 has one window,
    // which a smaller surface is scaled to fill.
    bool centresFullScreen() const { return library == Library::classic; }
    // Whether setting a display mode lets go of every key held, with a release of the library's
    // own for each, and then takes the keys held afresh from the window system (the classic library).
    bool releasesKeysOnModeSet() const { return library == Library::classic; }
    bool onX11() const { return windowSystem == WindowSystem::x11; }
    // Whether the SDL 2 beneath hands the pointer's position on to SDL 1.2 as the surface pixel
    // nearest to it in a scaled full screen, not the one beneath it (sdl2-compat over SDL 3).
    bool roundsScaledPointer() const { return sdl2 && sdl2->overSdl3; }

    Library library = Library::classic;
    WindowSystem windowSystem = WindowSystem::none;
    // SDL 2's calls, beneath an SDL 1.2 over it; nothing beneath the classic library, nor where
    // no SDL 2 answers to its name.
    std::optional<Sdl2Calls> sdl2;
    // The window system's connection that input arrives on: Xlib's Display on X11, which either
    // library reads, or SDL 2's wl_display on Wayland; nullptr on neither.
    void* connection = nullptr;
};

// Which SDL 1.2 the process runs on, told by its version; any time, before SDL starts too.
Backing::Library runningLibrary();

// Called by runSdlProgram before SDL starts: no graphics driver may keep a cache on disk, as the
// game writes nothing; an SDL 1.2 over SDL 2 shows full screen as the classic library does; and
// SDL 3 beneath it reads the pointer from the X server's plain events. A setting the user made in
// the environment wins.
void prepareLibraryEnvironment();

// Called by runSdlProgram: starts SDL's video on the driver the user named in SDL_VIDEODRIVER, or
// else on a window system (X11, then Wayland), never on a text-art or stand-in driver of its own
// choosing. Then asks for the window's place, and, on X11, for the lightest way to the display:
// the window's own pixels through the X server, with no graphics driver loaded. Nothing when the video started; else why
// there is no display, in a few words.
std::optional<std::string> startVideo();

} // namespace platform
