// wayland_connection.h -- the Wayland connection beneath an SDL 1.2 over SDL 2, where SDL 2 runs
// natively on Wayland: the one thing of it the main thread needs, its socket, to sleep on.
#pragma once

#include <optional>

namespace platform {

// SDL 2's connection to the compositor, reached through the Wayland client library that SDL 2 has
// loaded already; nothing of it is linked, so the classic library runs where it is not installed. Only the main thread reads the connection (SDL's input passes and
// presents), so what it finds here stays true until its next call into SDL.
class WaylandConnection {
public:
    // Looked up once, after the window opened, for SDL 2's wl_display (Backing::connection);
    // nothing where the client library lacks a call.
    static std::optional<WaylandConnection> find(void* display);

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
