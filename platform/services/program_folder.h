// program_folder.h -- the folder that holds the program file, where the game finds data/.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The folder part of a file path: "/opt/q/quavermimic" gives "/opt/q", "quavermimic" gives ".".
std::string folderOf(const std::string& path);

// The program file that started this process, found from argv0 as a shell finds a command: a
// name with a slash is a path (from the current directory when relative); a bare name is looked
// up in each folder of searchPath in turn (an empty folder is the current directory; the system's
// default command path when searchPath is null), and the first executable regular file is it.
// Links are resolved: the result is the real file's absolute path. Nothing when none is found.
std::optional<std::string> findProgram(const std::string& argv0, const char* searchPath);

// Makes the program's folder the current directory: from the executable's own path in /proc, so
// that a launcher or a link elsewhere works; where that cannot be read, from argv0 and PATH as
// findProgram finds it. False when neither works.
bool enterProgramFolder(const char* argv0);

} // namespace platform
