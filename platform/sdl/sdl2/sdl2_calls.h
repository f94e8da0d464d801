// sdl2_calls.h -- the SDL 2 beneath an SDL 1.2 over it, reached through the libraries the process
// has loaded already, for the few things the SDL 1.2 interface has no call for.
#pragma once

#include <cstdint>
#include <dlfcn.h>
#include <optional>

namespace platform {

// A library only when this process has loaded it already, else nullptr; nothing of it is linked,
// so the classic library runs where neither SDL 2 nor its window systems' libraries are installed.
// The handle, once its calls are looked up, may be closed: the library stays loaded for whoever
// loaded it.
inline void* loadedLibrary(const char* name)
{
    return dlopen(name, RTLD_NOLOAD | RTLD_LAZY);
}

// A call of a loaded library by its name, as the type it is called by; nullptr when it has none.
template <typename Function>
Function libraryCall(void* library, const char* name)
{
    return reinterpret_cast<Function>(dlsym(library, name));
}

// SDL 2's SDL_version and SDL_SysWMinfo, laid out in sdl2_calls.cpp.
struct Sdl2Version;
struct Sdl2WindowInfo;

// The calls of the SDL 2 that an SDL 1.2 over it has loaded, looked up once. Any of them may be
// missing (the SDL 2 found by its name may be sdl2-compat over SDL 3): what needs a missing call
// is left undone, and SDL 1.2's own calls do what they can.
struct Sdl2Calls {
    // Called by Backing::find beneath an SDL 1.2 over SDL 2, by SdlDisplay::openWindow before the
    // window opens, and by startVideo once the video has started: nothing when no SDL 2 is loaded.
    static std::optional<Sdl2Calls> find();

    // The first of SDL 2's windows, the one the SDL 1.2 over it shows the game in; nullptr while
    // there is none, or without SDL_GetWindowFromID.
    void* firstWindow() const;
    // The wl_display of SDL 2's windows (all share one) when SDL 2 speaks Wayland; else nullptr.
    void* waylandDisplay() const;

    void* (*windowFromNumber)(std::uint32_t) = nullptr;     // SDL_GetWindowFromID
    void (*setWindowGrab)(void*, int) = nullptr;             // SDL_SetWindowGrab
    void (*getVersion)(Sdl2Version*) = nullptr;              // SDL_GetVersion
    int (*getWindowInfo)(void*, Sdl2WindowInfo*) = nullptr; // SDL_GetWindowWMInfo
    void* (*createSystemCursor)(int) = nullptr;              // SDL_CreateSystemCursor
    void (*setCursor)(void*) = nullptr;                      // SDL_SetCursor
    int (*showCursor)(int) = nullptr;                        // SDL_ShowCursor
    void (*setWindowBordered)(void*, int) = nullptr;         // SDL_SetWindowBordered
    const char* (*getWindowTitle)(void*) = nullptr;          // SDL_GetWindowTitle
    void (*setWindowTitle)(void*, const char*) = nullptr;    // SDL_SetWindowTitle
    int (*setHint)(const char*, const char*) = nullptr;      // SDL_SetHint
    // A watch on SDL 2's events, called with SDL 2's SDL_Event as each is queued, on the thread
    // that queues it (the audio device's on the one that pumps the events).
    using EventWatch = int (*)(void* data, void* event);
    void (*addEventWatch)(EventWatch, void*) = nullptr;      // SDL_AddEventWatch
    void (*delEventWatch)(EventWatch, void*) = nullptr;      // SDL_DelEventWatch
    std::uint32_t (*getMouseState)(int*, int*) = nullptr;   // SDL_GetMouseState
    void (*getWindowSize)(void*, int*, int*) = nullptr;      // SDL_GetWindowSize
    int (*countAudioDevices)(int capture) = nullptr;         // SDL_GetNumAudioDevices
    // Whether SDL 2's event tells of an output device that went away (not a capture device).
    static bool outputDeviceRemoved(const void* event);
    // Whether the SDL 2 is sdl2-compat over SDL 3, whose windows stand where they are asked to
    // with their inside, a window manager's frame around it.
    bool overSdl3 = false;
};

} // namespace platform
