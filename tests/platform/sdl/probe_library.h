// probe_library.h -- which SDL 1.2 the window tests' probe runs on, as the test's own run says.
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>

// sdl12-compat where the build's own SDL 1.2 is it, or where a folder on LD_LIBRARY_PATH holds a
// libSDL-1.2.so.0, as the compat runs beside classic set it; else the classic library it was
// linked with.
inline bool probeRunsOnCompat()
{
#ifdef QUAVER_OWN_SDL12_OVER_SDL2
    return true;
#else
    const char* path = std::getenv("LD_LIBRARY_PATH");
    std::istringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((folder + "/libSDL-1.2.so.0").c_str(), F_OK) == 0)
            return true;
    return false;
#endif
}
