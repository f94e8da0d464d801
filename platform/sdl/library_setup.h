// library_setup.h -- the SDL library and the drivers beneath it, told how to behave before they start.
#pragma once

#include <optional>
#include <string>

namespace platform {

// Called by runSdlProgram before SDL starts: no graphics driver may keep a cache on disk, as the
// game writes nothing; an SDL 1.2 over SDL 2 shows full screen as the classic library does; and
// windows ask for the desktop's corner. A setting the user made in the environment wins.
void prepareLibraryEnvironment();

// Called by runSdlProgram: starts SDL's video on the driver the user named in SDL_VIDEODRIVER, or
// else on a window system (X11, then Wayland), never on a text-art or stand-in driver of its own
// choosing. Then, on X11, asks for the lightest way to the display: the window's own pixels
// through the X server, with no graphics driver loaded. Nothing when the video started; else why
// there is no display, in a few words.
std::optional<std::string> startVideo();

} // namespace platform
