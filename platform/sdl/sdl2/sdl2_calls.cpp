// sdl2_calls.cpp -- the SDL 2 beneath an SDL 1.2 over it: its calls, and what they find.
#include "sdl/sdl2/sdl2_calls.h"

#include <cstddef>

namespace platform {

// SDL 2's own names for what is asked of it here, laid out as its headers lay them out: its
// version, and the window-system information of one window, of which the Wayland part begins
// with the connection. SDL keeps the union at 64 bytes in every version.
struct Sdl2Version {
    std::uint8_t major, minor, patch;
};
struct Sdl2WindowInfo {
    Sdl2Version version;
    int subsystem;
    union {
        void* waylandDisplay;
        std::uint8_t size[64];
    } info;
};
// SDL 2's SDL_AudioDeviceEvent, the start of its SDL_Event for a device added or removed.
struct Sdl2AudioDeviceEvent {
    std::uint32_t type;
    std::uint32_t timestamp;
    std::uint32_t which;
    std::uint8_t capture;
};

namespace {

// The SDL 2 that an SDL 1.2 over it loads, or sdl2-compat, which answers to the same name.
constexpr char sdl2Name[] = "libSDL2-2.0.so.0";
// The SDL 3 that sdl2-compat loads beneath it.
constexpr char sdl3Name[] = "libSDL3.so.0";
// SDL 2 numbers its windows from 1, one number for each window it ever made; an SDL 1.2 over it
// makes one or two before the game's window is up.
constexpr std::uint32_t windowNumbersTried = 64;
constexpr int sdl2WaylandSubsystem = 6; // SDL_SYSWM_WAYLAND
constexpr std::uint32_t sdl2AudioDeviceRemoved = 0x1101; // SDL_AUDIODEVICEREMOVED

static_assert(offsetof(Sdl2WindowInfo, info) == 8, "the union follows the version and the subsystem, 8-aligned");

} // namespace

std::optional<Sdl2Calls> Sdl2Calls::find()
{
    void* sdl2 = loadedLibrary(sdl2Name);
    if (sdl2 == nullptr)
        return std::nullopt;
    Sdl2Calls calls;
    calls.windowFromNumber = libraryCall<decltype(calls.windowFromNumber)>(sdl2, "SDL_GetWindowFromID");
    calls.setWindowGrab = libraryCall<decltype(calls.setWindowGrab)>(sdl2, "SDL_SetWindowGrab");
    calls.getVersion = libraryCall<decltype(calls.getVersion)>(sdl2, "SDL_GetVersion");
    calls.getWindowInfo = libraryCall<decltype(calls.getWindowInfo)>(sdl2, "SDL_GetWindowWMInfo");
    calls.createSystemCursor = libraryCall<decltype(calls.createSystemCursor)>(sdl2, "SDL_CreateSystemCursor");
    calls.setCursor = libraryCall<decltype(calls.setCursor)>(sdl2, "SDL_SetCursor");
    calls.showCursor = libraryCall<decltype(calls.showCursor)>(sdl2, "SDL_ShowCursor");
    calls.setWindowBordered = libraryCall<decltype(calls.setWindowBordered)>(sdl2, "SDL_SetWindowBordered");
    calls.getWindowTitle = libraryCall<decltype(calls.getWindowTitle)>(sdl2, "SDL_GetWindowTitle");
    calls.setWindowTitle = libraryCall<decltype(calls.setWindowTitle)>(sdl2, "SDL_SetWindowTitle");
    calls.setHint = libraryCall<decltype(calls.setHint)>(sdl2, "SDL_SetHint");
    calls.addEventWatch = libraryCall<decltype(calls.addEventWatch)>(sdl2, "SDL_AddEventWatch");
    calls.delEventWatch = libraryCall<decltype(calls.delEventWatch)>(sdl2, "SDL_DelEventWatch");
    calls.getMouseState = libraryCall<decltype(calls.getMouseState)>(sdl2, "SDL_GetMouseState");
    calls.getWindowSize = libraryCall<decltype(calls.getWindowSize)>(sdl2, "SDL_GetWindowSize");
    calls.countAudioDevices = libraryCall<decltype(calls.countAudioDevices)>(sdl2, "SDL_GetNumAudioDevices");
    dlclose(sdl2);
    if (void* sdl3 = loadedLibrary(sdl3Name)) {
        calls.overSdl3 = true;
        dlclose(sdl3);
    }
    return calls;
}

bool Sdl2Calls::outputDeviceRemoved(const void* event)
{
    const auto* device = static_cast<const Sdl2AudioDeviceEvent*>(event);
    return device->type == sdl2AudioDeviceRemoved && device->capture == 0;
}

void* Sdl2Calls::firstWindow() const
{
    if (windowFromNumber == nullptr)
        return nullptr;
    for (std::uint32_t number = 1; number <= windowNumbersTried; ++number)
        if (void* window = windowFromNumber(number))
            return window;
    return nullptr;
}

void* Sdl2Calls::waylandDisplay() const
{
    if (getVersion == nullptr || getWindowInfo == nullptr)
        return nullptr;
    void* window = firstWindow();
    if (window == nullptr)
        return nullptr;
    Sdl2WindowInfo info{};
    getVersion(&info.version);
    if (getWindowInfo(window, &info) != 0 && info.subsystem == sdl2WaylandSubsystem)
        return info.info.waylandDisplay;
    return nullptr;
}

} // namespace platform
