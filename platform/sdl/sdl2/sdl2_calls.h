// sdl2_calls.h -- the SDL 2 beneath an SDL 1.2 over it, reached through the libraries the process
// has loaded already, for the few things the SDL 1.2 interface has no call for.
#pragma once

#include <cstdint>
#include <dlfcn.h>

namespace platform {

// A library only when this process has loaded it already, else nullptr; nothing of it is linked,
// so the classic library runs where neither SDL 2 nor its window systems' libraries are installed.
// The handle, once its calls are looked up, may be closed: the library stays loaded for whoever
// loaded it.
inline void* loadedLibrary(const char* name)
{
    return dlopen(name, RTLD_NOLOAD | RTLD_LAZY);
}

// SDL 2, as an SDL 1.2 over it has loaded it; nullptr beneath the classic library.
inline void* loadedSdl2()
{
    return loadedLibrary("libSDL2-2.0.so.0");
}

// A call of a loaded library by its name, as the type it is called by; nullptr when it has none.
template <typename Function>
Function libraryCall(void* library, const char* name)
{
    return reinterpret_cast<Function>(dlsym(library, name));
}

// SDL 2's SDL_GetWindowFromID.
using Sdl2WindowFromNumber = void* (*)(std::uint32_t);

// The first of SDL 2's windows, the one the SDL 1.2 over it shows the game in; nullptr while there is none.
void* firstSdl2Window(Sdl2WindowFromNumber windowFromNumber);

} // namespace platform
