// wayland_connection.cpp -- finding SDL 2's Wayland connection through the libraries already loaded.
#include "sdl/sdl2/wayland_connection.h"

#include "sdl/sdl2/sdl2_calls.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace platform {

namespace {

// SDL 2's own names for what is asked of it here, laid out as its headers lay them out: its
// version, and the window-system information of one window, of which the Wayland part begins
// with the connection. SDL keeps the union at 64 bytes in every version.
struct Sdl2Version {
    std::uint8_t major, minor, patch;
};
constexpr int sdl2WaylandSubsystem = 6; // SDL_SYSWM_WAYLAND
struct Sdl2WindowInfo {
    Sdl2Version version;
    int subsystem;
    union {
        void* waylandDisplay;
        std::uint8_t size[64];
    } info;
};
static_assert(offsetof(Sdl2WindowInfo, info) == 8, "the union follows the version and the subsystem, 8-aligned");

// The connection as the first of SDL 2's windows tells it.
void* waylandDisplayOf(void* sdl2)
{
    const auto getVersion = libraryCall<void (*)(Sdl2Version*)>(sdl2, "SDL_GetVersion");
    const auto windowFromNumber = libraryCall<Sdl2WindowFromNumber>(sdl2, "SDL_GetWindowFromID");
    const auto windowInfo = libraryCall<int (*)(void*, Sdl2WindowInfo*)>(sdl2, "SDL_GetWindowWMInfo");
    if (getVersion == nullptr || windowFromNumber == nullptr || windowInfo == nullptr)
        return nullptr;
    void* window = firstSdl2Window(windowFromNumber);
    if (window == nullptr)
        return nullptr;
    Sdl2WindowInfo info{};
    getVersion(&info.version);
    if (windowInfo(window, &info) != 0 && info.subsystem == sdl2WaylandSubsystem)
        return info.info.waylandDisplay;
    return nullptr;
}

} // namespace

void* sdlWaylandDisplay()
{
    void* sdl2 = loadedSdl2();
    if (sdl2 == nullptr)
        return nullptr;
    void* display = waylandDisplayOf(sdl2);
    dlclose(sdl2);
    return display;
}

std::optional<WaylandConnection> WaylandConnection::find()
{
    void* display = sdlWaylandDisplay();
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
