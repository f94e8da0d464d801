// wayland_connection.cpp -- SDL 2's Wayland connection, through the client library already loaded.
#include "sdl/sdl2/wayland_connection.h"

#include "sdl/sdl2/sdl2_calls.h"

#include <cerrno>

namespace platform {

std::optional<WaylandConnection> WaylandConnection::find(void* display)
{
    // SDL 2 loads the client library for itself when it speaks Wayland.
    void* client = display != nullptr ? loadedLibrary("libwayland-client.so.0") : nullptr;
    if (client == nullptr)
        return std::nullopt;
    const auto descriptorOf = libraryCall<int (*)(void*)>(client, "wl_display_get_fd");
    const Calls calls{libraryCall<int (*)(void*)>(client, "wl_display_prepare_read"),
        libraryCall<void (*)(void*)>(client, "wl_display_cancel_read"), libraryCall<int (*)(void*)>(client, "wl_display_flush")};
    // The handle stays open: the calls are made for the whole run.
    if (descriptorOf == nullptr || calls.prepareRead == nullptr || calls.cancelRead == nullptr || calls.flush == nullptr)
        return std::nullopt;
    return WaylandConnection(display, descriptorOf(display), calls);
}

bool WaylandConnection::eventsWaiting() const
{
    // Taking part in a read fails while the connection's main queue holds events read already.
    if (calls_.prepareRead(display_) != 0)
        return true;
    const bool unsent = calls_.flush(display_) < 0 && errno == EAGAIN;
    calls_.cancelRead(display_);
    return unsent;
}

} // namespace platform
