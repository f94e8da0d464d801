// input_connection.h -- what the main thread sleeps on between input passes: the display connection.
#pragma once

#include "sdl/sdl2/wayland_connection.h"

#include <optional>

namespace platform {

struct Backing;

// The window system's connection that input arrives on: the Xlib connection both SDL 1.2s read
// on X11, or SDL 2's Wayland connection beneath an SDL 1.2 over SDL 2 natively on Wayland. Where
// there is neither (another video driver), the main thread looks for input on a short clock.
class InputConnection {
public:
    // Made once, after the window opened: the connection stays for the whole run, across display
    // modes.
    explicit InputConnection(const Backing& backing);

    // The descriptor that becomes readable when input arrives, or -1 when there is none to watch.
    int descriptor() const { return descriptor_; }
    // Main thread, just before sleeping: sends what the library left unsent and takes in what
    // the server has sent, and says whether input waits already read that the descriptor will
    // never announce (the connection's own queue) or that the library holds in its own queue.
    bool inputWaiting() const;

private:
    void* xConnection_ = nullptr; // Xlib's Display
    std::optional<WaylandConnection> wayland_;
    int descriptor_ = -1;
};

} // namespace platform
