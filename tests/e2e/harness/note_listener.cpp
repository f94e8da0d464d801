// note_listener.cpp -- each note's beginning found in the disk audio file as the file grows.
#include "note_listener.h"

#include "game_session.h"

#include <algorithm>
#include <cctype>
#include <thread>

namespace e2e {

namespace {

// A note is told by this much of its sound, from just after the fade of the note it cut.
constexpr double toldBy = 0.05;

} // namespace

std::string noteFileOf(const std::string& code)
{
    std::string file = code;
    for (char& c : file) c = char(std::tolower(static_cast<unsigned char>(c)));
    return file + ".wav";
}

std::optional<std::map<std::string, Sound>> gameNotes(std::string* why)
{
    std::map<std::string, Sound> notes;
    for (const KeyZone& zone : keyZones) {
        auto note = readNoteFile(buildFolder() + "/data/" + noteFileOf(zone.code));
        if (!note) {
            *why = "the note file " + noteFileOf(zone.code) + " is not 16-bit stereo at 22050 Hz";
            return std::nullopt;
        }
        notes.emplace(zone.code, std::move(*note));
    }
    return notes;
}

NoteListener::NoteListener(std::string audioFile, const std::string& libraryFolder)
    : audioFile_(std::move(audioFile)), sound_(diskAudioOf({}, libraryFolder))
{
    if (auto notes = gameNotes(&trouble_)) notes_ = std::move(*notes);
}

void NoteListener::listen()
{
    readMoreDiskAudio(audioFile_, sound_);
    const std::size_t skip = framesIn(fadeAllowance);
    // A beginning can be told once the file holds its note's first frames and what tells it.
    std::size_t reach = 0;
    for (const auto& [code, note] : notes_)
        reach = std::max(reach, sound_.framesIn(double(firstLoudFrame(note, 0) + skip) / outputRate + toldBy) + 2);
    for (; searched_ + reach < sound_.frames(); ++searched_)
        for (const auto& [code, note] : notes_) {
            const std::size_t enough = std::min(framesIn(toldBy), note.frames() - firstLoudFrame(note, 0) - skip);
            if (framesMatchingNote(sound_, searched_, note, skip) >= enough) {
                heard_.push_back({code, searched_});
                // No note follows another this soon: the next beginning lies beyond what told this one.
                searched_ += sound_.framesIn(toldBy);
                break;
            }
        }
}

std::optional<HeardNote> NoteListener::next(Clock::duration timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (taken_ < heard_.size()) return heard_[taken_++];
        if (!trouble_.empty() || Clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(20ms);
        listen();
    }
}

} // namespace e2e
