// program_folder.h -- the folder that holds the program file, where the game finds data/.
#pragma once

#include <string>

namespace platform {

// The folder part of a file path: "/opt/q/quavermimic" gives "/opt/q", "quavermimic" gives ".".
std::string folderOf(const std::string& path);

// Makes the program's folder the current directory: from the executable's own path, so that a
// launcher or a link elsewhere works; from argv0 if that cannot be read. False when neither works.
bool enterProgramFolder(const char* argv0);

} // namespace platform
