// sound_file_check.cpp -- a walk over the RIFF chunks as far as the samples, every length checked.
#include "sound_file_check.h"

#include "byte_order.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

constexpr unsigned pcm = 1;
// The mixer's rate conversion overruns its buffers far below any real recording (a few hundred
// samples a second); the lowest rate of real recordings keeps well clear of that.
constexpr std::uint32_t lowestRate = 8000;
constexpr std::uint32_t highestRate = 192000;

bool formatIsSound(const char* fmt)
{
    const unsigned tag = readLe16(fmt);
    const unsigned channels = readLe16(fmt + 2);
    const std::uint32_t rate = readLe32(fmt + 4);
    const unsigned blockAlign = readLe16(fmt + 12);
    const unsigned bits = readLe16(fmt + 14);
    return tag == pcm && (channels == 1 || channels == 2) && rate >= lowestRate && rate <= highestRate &&
           (bits == 8 || bits == 16) && blockAlign == channels * bits / 8;
}

} // namespace

bool wavHeaderIsSound(const std::vector<char>& head, std::uint64_t fileSize)
{
    if (head.size() < 12 || std::memcmp(head.data(), "RIFF", 4) != 0 || std::memcmp(head.data() + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    std::uint64_t at = 12;
    while (at + 8 <= head.size()) {
        const char* chunk = head.data() + at;
        const std::uint64_t size = readLe32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || at + 8 + 16 > head.size() || !formatIsSound(chunk + 8))
                return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            return haveFormat && at + 8 + size <= fileSize;
        }
        at += 8 + size + (size & 1);
    }
    return false; // no samples before the header ran out, or a chunk claims more than the file holds
}

bool soundFileIsSafe(const std::string& path)
{
    // Non-blocking, so that a path naming a pipe cannot hang the game; regular files ignore the flag.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true;
    bool safe = false;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        std::vector<char> head(std::size_t(std::min<off_t>(info.st_size, off_t(soundHeadBytes))));
        std::size_t got = 0;
        while (got < head.size()) {
            const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += std::size_t(n);
        }
        head.resize(got);
        safe = wavHeaderIsSound(head, std::uint64_t(info.st_size));
    }
    ::close(fd);
    return safe;
}

} // namespace platform
