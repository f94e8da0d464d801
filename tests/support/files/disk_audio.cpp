// disk_audio.cpp -- reading the disk audio file and the note files, and finding the notes in it.
#include "disk_audio.h"

#include "process.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>

namespace e2e {

namespace {

// How long a stretch of a note must match to count as found.
constexpr double foundSeconds = 0.05;
// A resampled note is compared a millisecond at a time (windows of its own frames): a window
// carries the note when the difference from the note, read at the window's place in the sound,
// stays within a fifth of the note's own strength there plus a floor for its quiet stretches.
// Resamplers (SDL 2's, the sound server's) filter and delay the note by parts of a frame, which
// changes samples by several per cent where the note is loud, but a gap (silence in its middle)
// or a repeated buffer (the note going on from a place it already played) leaves no window alike.
constexpr double resampledWindowSeconds = 0.001;
constexpr double resampledShare = 0.2;
constexpr double resampledFloor = 100;
// How far a window's place may move from the one before, and from where the note was found, in
// the sound's frames: a resampler's delay wanders by a fraction of a frame; a gap or a repeat of
// even a millisecond moves the note by tens of frames.
constexpr double resampledStep = 0.25;
constexpr double resampledWander = 2;
// A place that cannot carry the note is told by its first window alone, read where the place says:
// the note read up to three quarters of a frame off (the eighths and the first step tried) differs
// from itself by well under two fifths of its strength, so a window further off than that carries
// it at no place tried.
constexpr double resampledReach = resampledShare + 0.4;
// A low note changes so little from one frame to the next that a place a few frames early carries
// its first stretch, then leaves it once the wander is spent: the places tried after the first
// that carries it, in the sound's frames.
constexpr std::size_t resampledLead = 24;

std::vector<char> bytesOf(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::uint32_t little(const char* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
}

std::vector<std::int16_t> samplesOf(const char* bytes, std::size_t count)
{
    std::vector<std::int16_t> samples(count / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(little(bytes + 2 * i, 2));
    return samples;
}

int runProbe(const std::string& libraryFolder)
{
    support::TempFolder folder;
    support::Environment environment;
    if (!libraryFolder.empty()) environment.emplace_back("LD_LIBRARY_PATH", libraryFolder);
    support::Process probe({support::builtProgram("quaver_disk_rate"), folder.file("probe.raw")}, environment);
    // The line is the answer; how the probe ends after it (a sanitizer's leak report) does not matter.
    const auto rate = probe.waitForLine("", std::chrono::milliseconds(60000));
    probe.waitForExit(std::chrono::milliseconds(60000));
    return rate ? std::max(0, std::atoi(rate->c_str())) : 0;
}

double framesPerNoteFrame(const Sound& sound, const Sound& note) { return double(sound.rate) / note.rate; }

// The sound's channel c at a frame position between frames, read along the line between them.
double sampleAt(const Sound& sound, double position, int c)
{
    const auto frame = std::size_t(position);
    const double part = position - double(frame);
    const double here = sound.samples[frame * 2 + std::size_t(c)];
    if (part == 0 || frame + 1 >= sound.frames())
        return here;
    return here + part * (sound.samples[(frame + 1) * 2 + std::size_t(c)] - here);
}

} // namespace

int Sound::level(std::size_t frame) const
{
    return std::max(std::abs(int(samples[frame * 2])), std::abs(int(samples[frame * 2 + 1])));
}

int diskAudioRate(const std::string& libraryFolder)
{
    static std::mutex lock;
    static std::map<std::string, int> rates;
    std::lock_guard<std::mutex> hold(lock);
    const auto known = rates.find(libraryFolder);
    return known != rates.end() ? known->second : rates[libraryFolder] = runProbe(libraryFolder);
}

int diskAudioDelay(const std::string& libraryFolder)
{
    // The game's output buffer: 512 frames, at 22050 Hz on classic SDL 1.2 and at 44100 Hz, its SDL 2
    // device's rate, on sdl12-compat.
    const int rate = diskAudioRate(libraryFolder) > 0 ? diskAudioRate(libraryFolder) : outputRate;
    const int bufferFrames = 512;
    return int(std::lround(1000.0 * bufferFrames / rate));
}

Sound diskAudioOf(const std::vector<char>& bytes, const std::string& libraryFolder)
{
    Sound sound;
    sound.samples = samplesOf(bytes.data(), bytes.size() / bytesPerFrame * bytesPerFrame);
    sound.rate = diskAudioRate(libraryFolder) > 0 ? diskAudioRate(libraryFolder) : outputRate;
    return sound;
}

Sound readDiskAudio(const std::string& path, const std::string& libraryFolder)
{
    return diskAudioOf(bytesOf(path), libraryFolder);
}

void readMoreDiskAudio(const std::string& path, Sound& sound)
{
    std::ifstream file(path, std::ios::binary);
    if (!file.seekg(std::streamoff(sound.frames() * bytesPerFrame))) return;
    const std::vector<char> more{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const std::vector<std::int16_t> samples = samplesOf(more.data(), more.size() / bytesPerFrame * bytesPerFrame);
    sound.samples.insert(sound.samples.end(), samples.begin(), samples.end());
}

std::size_t framesWritten(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? std::size_t(status.st_size) / bytesPerFrame : 0;
}

bool waitForFrames(const std::string& path, std::size_t frames)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (framesWritten(path) < frames) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::optional<Sound> readNoteFile(const std::string& path)
{
    const auto bytes = bytesOf(path);
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    bool formatFits = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::size_t size = little(bytes.data() + at + 4, 4);
        const char* body = bytes.data() + at + 8;
        const std::size_t available = std::min(size, bytes.size() - at - 8);
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && available >= 16)
            formatFits = little(body, 2) == 1 && little(body + 2, 2) == outputChannels &&
                little(body + 4, 4) == outputRate && little(body + 14, 2) == 16;
        if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            if (!formatFits) return std::nullopt;
            Sound sound;
            sound.samples = samplesOf(body, available / bytesPerFrame * bytesPerFrame);
            return sound;
        }
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

void silenceOpeningBlips(Sound& sound)
{
    const std::size_t least = sound.framesIn(0.002), most = sound.framesIn(0.040), edge = sound.framesIn(0.001);
    auto low = [&](std::size_t frame) { return sound.samples[frame * 2] <= -28000 && sound.samples[frame * 2 + 1] <= -28000; };
    for (std::size_t frame = 0; frame < sound.frames();) {
        std::size_t end = frame;
        while (end < sound.frames() && low(end)) ++end;
        if (end - frame >= least && end - frame <= most)
            std::fill(sound.samples.begin() + std::ptrdiff_t(2 * (frame - std::min(frame, edge))),
                sound.samples.begin() + std::ptrdiff_t(2 * std::min(sound.frames(), end + edge)), std::int16_t(0));
        frame = std::max(end, frame + 1);
    }
}

std::size_t firstLoudFrame(const Sound& sound, std::size_t from, int threshold)
{
    for (std::size_t frame = from; frame < sound.frames(); ++frame)
        if (sound.level(frame) > threshold) return frame;
    return sound.frames();
}

bool silentBetween(const Sound& sound, std::size_t from, std::size_t to)
{
    to = std::min(to, sound.frames());
    for (std::size_t frame = from; frame < to; ++frame)
        if (sound.level(frame) != 0) return false;
    return true;
}

std::size_t frameOfNote(const Sound& sound, std::size_t at, std::size_t noteFrame)
{
    return at + std::size_t(std::lround(double(noteFrame) * sound.rate / outputRate));
}

namespace {

// The root of the mean square difference between the note's frames [first, first + count) and the
// sound read from `position` on, and the root of the note's own mean square there.
std::pair<double, double> windowDifference(const Sound& sound, double position, const Sound& note, std::size_t first,
    std::size_t count, double step)
{
    double difference = 0, strength = 0;
    for (std::size_t k = 0; k < count; ++k)
        for (int c = 0; c < outputChannels; ++c) {
            const double expected = note.samples[(first + k) * 2 + std::size_t(c)];
            const double got = sampleAt(sound, position + double(k) * step, c);
            difference += (got - expected) * (got - expected);
            strength += expected * expected;
        }
    const double frames = double(count * outputChannels);
    return {std::sqrt(difference / frames), std::sqrt(strength / frames)};
}

// framesMatchingNote for a resampled sound, the note's first non-zero frame at `at` (a position
// between frames), window by window.
std::size_t framesMatchingResampled(const Sound& sound, double at, const Sound& note, std::size_t skipFrames)
{
    const std::size_t start = firstLoudFrame(note, 0) + skipFrames;
    const double step = framesPerNoteFrame(sound, note);
    const std::size_t window = std::max<std::size_t>(1, std::size_t(resampledWindowSeconds * note.rate));
    double shift = 0; // where the note lies now against where it was found, in the sound's frames
    std::size_t count = 0;
    while (start + count < note.frames()) {
        const std::size_t frames = std::min(window, note.frames() - start - count);
        const double position = at + double(skipFrames + count) * step;
        bool carried = false;
        double bestShift = shift, bestDifference = 0;
        for (double tried = shift - resampledStep; tried <= shift + resampledStep + 1e-9; tried += resampledStep / 2) {
            if (std::abs(tried) > resampledWander || position + tried < 0 ||
                position + tried + double(frames) * step + 1 > double(sound.frames()))
                continue;
            const auto [difference, strength] = windowDifference(sound, position + tried, note, start + count, frames, step);
            if (difference <= resampledShare * strength + resampledFloor && (!carried || difference < bestDifference)) {
                carried = true;
                bestShift = tried;
                bestDifference = difference;
            }
        }
        if (!carried)
            break;
        shift = bestShift;
        count += frames;
    }
    return count;
}

// framesMatchingNote at the output's own rate: every frame equal.
std::size_t framesMatchingExactly(const Sound& sound, std::size_t at, const Sound& note, std::size_t skipFrames)
{
    const std::size_t start = firstLoudFrame(note, 0) + skipFrames;
    std::size_t count = 0;
    for (; start + count < note.frames() && at + skipFrames + count < sound.frames(); ++count)
        if (sound.samples[(at + skipFrames + count) * 2] != note.samples[(start + count) * 2] ||
            sound.samples[(at + skipFrames + count) * 2 + 1] != note.samples[(start + count) * 2 + 1])
            break;
    return count;
}

} // namespace

std::size_t framesMatchingNote(const Sound& sound, std::size_t at, const Sound& note, std::size_t skipFrames)
{
    if (sound.rate == note.rate)
        return framesMatchingExactly(sound, at, note, skipFrames);
    const std::size_t start = firstLoudFrame(note, 0) + skipFrames;
    const std::size_t window = std::min(std::max<std::size_t>(1, std::size_t(resampledWindowSeconds * note.rate)),
        note.frames() - std::min(note.frames(), start));
    const double step = framesPerNoteFrame(sound, note);
    const double position = double(at) + double(skipFrames) * step;
    if (window == 0 || position + double(window) * step + 1 > double(sound.frames()))
        return 0;
    const auto [difference, strength] = windowDifference(sound, position, note, start, window, step);
    if (difference > resampledReach * strength + resampledFloor)
        return 0;
    // Resampled at a rate that is no whole multiple of the note's (48000 Hz), the note's first frame
    // falls between two of the sound's: each eighth of a frame around `at` is tried.
    std::size_t most = 0;
    for (int eighth = -4; eighth < 4; ++eighth)
        most = std::max(most, framesMatchingResampled(sound, double(at) + eighth / 8.0, note, skipFrames));
    return most;
}

std::optional<std::size_t> findNote(const Sound& sound, std::size_t from, std::size_t to, const Sound& note,
    std::size_t skipFrames)
{
    const std::size_t enough = std::min(framesIn(foundSeconds), note.frames() - firstLoudFrame(note, 0) - skipFrames);
    for (std::size_t at = from; at < std::min(to, sound.frames()); ++at) {
        if (framesMatchingNote(sound, at, note, skipFrames) < enough)
            continue;
        if (sound.rate == note.rate)
            return at;
        // The note lies where it carries the most frames, at or a little after the first place
        // that carries it (the first of those).
        std::size_t best = at, most = 0;
        for (std::size_t tried = at; tried <= at + resampledLead; ++tried) {
            const std::size_t frames = framesMatchingNote(sound, tried, note, skipFrames);
            if (frames > most) {
                most = frames;
                best = tried;
            }
        }
        return best;
    }
    return std::nullopt;
}

int sharpestBend(const Sound& sound, std::size_t from, std::size_t to)
{
    int most = 0;
    for (std::size_t frame = std::max<std::size_t>(from, 1); frame + 1 < std::min(to, sound.frames()); ++frame)
        for (std::size_t c = 0; c < outputChannels; ++c)
            most = std::max(most, std::abs(sound.samples[(frame + 1) * 2 + c] - 2 * sound.samples[frame * 2 + c] +
                sound.samples[(frame - 1) * 2 + c]));
    return most;
}


std::optional<TuneBends> tuneBends(const Sound& sound, std::size_t from, const std::vector<const Sound*>& notes)
{
    std::vector<std::size_t> starts;
    for (const Sound* note : notes) {
        const auto start = findNote(sound, from, from + sound.framesIn(2), *note, framesIn(fadeAllowance));
        if (!start) return std::nullopt;
        starts.push_back(*start);
        from = *start + sound.framesIn(0.05);
    }
    const std::size_t before = sound.framesIn(0.001);
    const std::size_t fade = sound.framesIn(fadeAllowance);
    TuneBends bends;
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        bends.sharpestInside = std::max(bends.sharpestInside, sharpestBend(sound, starts[i] + fade, starts[i + 1] - before));
        bends.atCuts.push_back(sharpestBend(sound, starts[i + 1] - before, starts[i + 1] + fade));
    }
    return bends;
}

std::vector<std::size_t> brokenNotes(const Sound& sound, const std::vector<PlayedNote>& run)
{
    const std::size_t skip = framesIn(fadeAllowance);
    std::vector<std::optional<std::size_t>> starts;
    for (std::size_t i = 0; i < run.size(); ++i) {
        const std::size_t from = i && starts[i - 1] ? std::max(run[i].from, *starts[i - 1] + 1) : run[i].from;
        starts.push_back(findNote(sound, from, from + sound.framesIn(2), *run[i].note, skip));
    }
    const double step = double(sound.rate) / outputRate;
    std::vector<std::size_t> broken;
    for (std::size_t i = 0; i < run.size(); ++i) {
        const Sound& note = *run[i].note;
        if (!starts[i]) {
            broken.push_back(i);
            continue;
        }
        // The note's frames from the skip on, up to the next one's start, less its fade.
        const std::size_t whole = note.frames() - firstLoudFrame(note, 0) - skip;
        const std::size_t untilNext = i + 1 < run.size() && starts[i + 1]
            ? std::size_t(double(*starts[i + 1] - *starts[i]) / step) : whole + skip;
        const std::size_t expected = std::min(whole, untilNext - std::min(untilNext, 2 * skip));
        if (framesMatchingNote(sound, *starts[i], note, skip) < expected) broken.push_back(i);
    }
    return broken;
}

} // namespace e2e
