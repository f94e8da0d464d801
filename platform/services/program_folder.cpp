// program_folder.cpp -- finding the program's folder and making it the current directory.
#include "services/program_folder.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The real, absolute path of an executable regular file, links resolved; nothing for anything else.
std::optional<std::string> realProgram(const std::string& path)
{
    struct stat found {};
    // Directories often carry execute permission too, so X_OK alone would let a folder of the same
    // name pass.
    if (stat(path.c_str(), &found) != 0 || !S_ISREG(found.st_mode) || access(path.c_str(), X_OK) != 0)
        return std::nullopt;
    // Given a null buffer, realpath allocates the result with malloc, so it is copied and then
    // freed here.
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return std::nullopt;
    std::string real = resolved;
    std::free(resolved);
    return real;
}

// The system's command path, as execvp uses where PATH is not set.
std::string defaultSearchPath()
{
    // The length counts the closing null: a 13-character path gives 14, and the resize below cuts
    // the string back to 13.
    const std::size_t length = confstr(_CS_PATH, nullptr, 0);
    if (length == 0)
        return "/bin:/usr/bin";
    std::string path(length, '\0');
    confstr(_CS_PATH, path.data(), length);
    path.resize(length - 1);
    return path;
}

} // namespace

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    // For "/prog" the general case would return an empty string, which chdir refuses.
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::optional<std::string> findProgram(const std::string& argv0, const char* searchPath)
{
    if (argv0.empty())
        return std::nullopt;
    if (argv0.find('/') != std::string::npos)
        return realProgram(argv0);
    const std::string folders = searchPath != nullptr ? searchPath : defaultSearchPath();
    // Each turn takes the text up to the next colon: "/a::/b" tries /a, the current directory,
    // then /b. The last folder has no colon after it, and failing there ends the search.
    for (std::size_t start = 0;;) {
        const std::size_t colon = folders.find(':', start);
        const std::string folder = folders.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (const auto found = realProgram((folder.empty() ? std::string(".") : folder) + "/" + argv0))
            return found;
        if (colon == std::string::npos)
            return std::nullopt;
        start = colon + 1;
    }
}

bool enterProgramFolder(const char* argv0)
{
    char buffer[PATH_MAX];
    // readlink writes no closing null, so one byte of the buffer is kept back for it.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length > 0) {
        buffer[length] = '\0';
        // If this chdir fails, control falls through to the search by argv0.
        if (chdir(folderOf(buffer).c_str()) == 0)
            return true;
    }
    if (argv0 == nullptr)
        return false;
    const std::optional<std::string> program = findProgram(argv0, std::getenv("PATH"));
    return program && chdir(folderOf(*program).c_str()) == 0;
}

} // namespace platform
