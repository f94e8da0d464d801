// disk_audio.cpp -- reading the disk audio file and the note files.
#include "disk_audio.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace e2e {

namespace {

// A file that cannot be opened gives an empty vector, so the readers below need no separate error
// path for it.
std::vector<char> bytesOf(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::uint32_t little(const char* bytes, int count)
{
    // Runs from the last byte down, so bytes 22 56 (hex) become 0x5622, or 22050. The cast to
    // unsigned char keeps a byte of 0x80 or more from sign-extending over the higher bits.
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
}

std::vector<std::int16_t> samplesOf(const char* bytes, std::size_t count)
{
    // count is in bytes; an odd last byte is dropped.
    std::vector<std::int16_t> samples(count / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(little(bytes + 2 * i, 2));
    return samples;
}

} // namespace

int Sound::level(std::size_t frame) const
{
    // The louder of the two channels. Widening to int first lets -32768 give 32768. The frame must
    // lie below frames().
    return std::max(std::abs(int(samples[frame * 2])), std::abs(int(samples[frame * 2 + 1])));
}

Sound readDiskAudio(const std::string& path)
{
    const auto bytes = bytesOf(path);
    Sound sound;
    // Rounded down to whole frames, since a file still being written may end in the middle of one.
    sound.samples = samplesOf(bytes.data(), bytes.size() / bytesPerFrame * bytesPerFrame);
    return sound;
}

std::size_t framesWritten(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? std::size_t(status.st_size) / bytesPerFrame : 0;
}

std::optional<Sound> readNoteFile(const std::string& path)
{
    const auto bytes = bytesOf(path);
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    bool formatFits = false;
    // The loop condition also keeps the subtraction for `available` from wrapping below zero.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::size_t size = little(bytes.data() + at + 4, 4);
        const char* body = bytes.data() + at + 8;
        const std::size_t available = std::min(size, bytes.size() - at - 8);
        // The format counts only if it comes before the data chunk, which ends the walk either
        // way.
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && available >= 16)
            formatFits = little(body, 2) == 1 && little(body + 2, 2) == outputChannels &&
                little(body + 4, 4) == outputRate && little(body + 14, 2) == 16;
        if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            if (!formatFits) return std::nullopt;
            Sound sound;
            // A data chunk that claims more than the file holds yields the samples present.
            sound.samples = samplesOf(body, available / bytesPerFrame * bytesPerFrame);
            return sound;
        }
        // Chunks are padded to even length: a size of 5 moves on by 14.
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

std::size_t firstLoudFrame(const Sound& sound, std::size_t from, int threshold)
{
    for (std::size_t frame = from; frame < sound.frames(); ++frame)
        if (sound.level(frame) > threshold) return frame;
    // The sound's length stands for "none found".
    return sound.frames();
}

bool silentBetween(const Sound& sound, std::size_t from, std::size_t to)
{
    // Clamped, so an empty range or one past the end counts as silent.
    to = std::min(to, sound.frames());
    for (std::size_t frame = from; frame < to; ++frame)
        if (sound.level(frame) != 0) return false;
    return true;
}

std::size_t framesMatchingNote(const Sound& sound, std::size_t at, const Sound& note)
{
    // The note's quiet lead-in is skipped, so `at` should be where the note becomes loud in the
    // recording. The count stops at the first difference in either channel, and a note with no
    // loud frame gives 0.
    const std::size_t start = firstLoudFrame(note, 0);
    std::size_t count = 0;
    while (start + count < note.frames() && at + count < sound.frames() &&
        sound.samples[(at + count) * 2] == note.samples[(start + count) * 2] &&
        sound.samples[(at + count) * 2 + 1] == note.samples[(start + count) * 2 + 1])
        ++count;
    return count;
}

} // namespace e2e
