// file_bytes.cpp -- open, fstat, read: one descriptor from the check to the last byte.
#include "services/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {

std::optional<std::vector<std::uint8_t>> readRegularFile(const std::string& path, std::size_t maxBytes)
{
    // Non-blocking so that a path naming a pipe cannot hang the game; regular files ignore the flag.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::vector<std::uint8_t>> result;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && std::uint64_t(info.st_size) <= maxBytes) {
        std::vector<std::uint8_t> bytes(std::size_t(info.st_size));
        std::size_t got = 0;
        bool failed = false;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                failed = n < 0;
                break;
            }
            got += std::size_t(n);
        }
        if (!failed) {
            bytes.resize(got); // a file that shrank while being read is taken as it was found
            result = std::move(bytes);
        }
    }
    ::close(fd);
    return result;
}

} // namespace platform
