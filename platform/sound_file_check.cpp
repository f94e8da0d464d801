// sound_file_check.cpp -- a walk over the RIFF chunks as far as the samples, every length checked.
#include "sound_file_check.h"

#include "byte_order.h"

#include <algorithm>
#include <cstring>
#include <fstream>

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
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return true;
    const std::streamoff size = file.tellg();
    if (size < 0)
        return true;
    file.seekg(0);
    std::vector<char> head(std::size_t(std::min<std::streamoff>(size, std::streamoff(soundHeadBytes))));
    file.read(head.data(), std::streamsize(head.size()));
    head.resize(std::size_t(file.gcount()));
    return wavHeaderIsSound(head, std::uint64_t(size));
}

} // namespace platform
