// window_manager.h -- whether a window manager runs on SDL's X display.
#pragma once

namespace platform {

// Called by startVideo once the video has started: true when a window manager that frames
// windows says so on the root window (_NET_SUPPORTING_WM_CHECK); false without one, or off X11.
bool windowManagerRuns();

} // namespace platform
