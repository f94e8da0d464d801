// note_listener.h -- the notes the game sent to the sound output, one by one as each begins.
//
// A note begins where its file's samples begin in SDL's disk audio file, which only grows: two
// equal notes in a row are two beginnings however late the listener looks, where the screen
// tells them apart only by the tenth of a second of keyboard between them.
#pragma once

#include "disk_audio.h"
#include "screen_watch.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The file of data/ that holds a key's note: "c1.wav" for "C1".
std::string noteFileOf(const std::string& code);

// The build's note files by their keys' codes; nothing, and why in `why`, when one is not 16-bit
// stereo at the output's rate.
std::optional<std::map<std::string, Sound>> gameNotes(std::string* why);

struct HeardNote {
    std::string code;  // the key's code, "C1" .. "C2"
    std::size_t frame; // where it begins in the disk audio file, at the file's rate
};

class NoteListener {
public:
    // Listens to the disk audio file written by the SDL 1.2 of the library folder, for the notes
    // of the build's data/. trouble() says what is missing when they cannot be read.
    NoteListener(std::string audioFile, const std::string& libraryFolder);

    const std::string& trouble() const { return trouble_; }
    // Waits for the next note to begin after those already taken, and takes it; nothing on timeout.
    std::optional<HeardNote> next(Clock::duration timeout);
    // The file's frames a second.
    int rate() const { return sound_.rate; }

private:
    // Reads what the file gained and notes every beginning in it that can be told by now.
    void listen();

    std::string audioFile_;
    std::string trouble_;
    std::map<std::string, Sound> notes_;
    Sound sound_;
    std::size_t searched_ = 0; // the first frame not yet looked at as a beginning
    std::vector<HeardNote> heard_;
    std::size_t taken_ = 0;
};

} // namespace e2e
