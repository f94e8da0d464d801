// program_folder.cpp -- finding the program's folder and making it the current directory.
#include "services/program_folder.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace platform {

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool enterProgramFolder(const char* argv0)
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length > 0) {
        buffer[length] = '\0';
        if (chdir(folderOf(buffer).c_str()) == 0)
            return true;
    }
    if (argv0 == nullptr)
        return false;
    if (char* resolved = realpath(argv0, nullptr)) {
        const std::string folder = folderOf(resolved);
        std::free(resolved);
        return chdir(folder.c_str()) == 0;
    }
    return chdir(folderOf(argv0).c_str()) == 0;
}

} // namespace platform
