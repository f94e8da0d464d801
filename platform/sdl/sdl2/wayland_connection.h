// wayland_connection.h -- the Wayland connection beneath an SDL 1.2 over SDL 2, where SDL 2 runs
// natively on Wayland: the one thing of it the main thread needs, its socket, to sleep on.
#pragma once

#include <optional>

namespace platform {

// The wl_display of SDL 2's windows (all share one), or nullptr off Wayland or without SDL 2 beneath.
void* sdlWaylandDisplay();

// SDL 2's connection to the compositor, reached through the SDL 2 and the Wayland client library
// that the process has loaded already; nothing of either is linked, so the classic library runs
// where neither is installed. Only the main thread reads the connection (SDL's input passes and
// presents), so what it finds here stays true until its next call into SDL.
class WaylandConnection {
public:
    // Looked up once, after the window opened; nothing off Wayland or without SDL 2 beneath.
    static std::optional<WaylandConnection> find();

    // The socket, readable when the compositor has sent something.
    int descriptor() const { return descriptor_; }
    // Main thread, just before sleeping: sends the requests SDL left unsent (a present's, the
    // pointer's), and says whether events wait already read off the socket (by a present, or by a
    // mode set waiting for the compositor's answer) for SDL's next input pass to hand out, which
    // the socket will never announce again; also when not all could be sent yet.
    bool eventsWaiting() const;

private:
    struct Calls {
        int (*prepareRead)(void*);
        void (*cancelRead)(void*);
        int (*flush)(void*);
    };

    WaylandConnection(void* display, int descriptor, Calls calls) : display_(display), descriptor_(descriptor), calls_(calls) {}

    void* display_; // libwayland's wl_display
    int descriptor_;
    Calls calls_;
};

} // namespace platform
