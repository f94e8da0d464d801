// make_game_data.cpp -- writes the game's nine keyboard pictures and eight notes into one folder.
#include "jpeg_file.h"
#include "keyboard_art.h"
#include "note_synth.h"
#include "wav_file.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr int jpegQuality = 92;
constexpr int sampleRate = 22050;
constexpr int channels = 2;
constexpr double noteSeconds = 0.9;
constexpr double notePeakDbfs = -3;
// Every note equally loud over the stretch a player hears of it (A-weighted, dB below full scale).
constexpr double noteLoudnessDb = -18.5;

struct Note {
    const char* name; // the note code in lower case, as the game names its files
    double frequency; // equal temperament, A4 = 440 Hz: C4 up to C5
};

constexpr Note notes[tools::keyCount] = {
    {"c1", 261.63}, {"d1", 293.66}, {"e1", 329.63}, {"f1", 349.23},
    {"g1", 392.00}, {"a1", 440.00}, {"b1", 493.88}, {"c2", 523.25},
};

bool writePicture(const std::filesystem::path& folder, const std::string& name, int pressedKey)
{
    const std::string path = (folder / ("_" + name + ".jpg")).string();
    if (tools::writeJpeg(path, tools::drawKeyboard(pressedKey, tools::artWidth, tools::artHeight), jpegQuality))
        return true;
    std::fprintf(stderr, "make_game_data: cannot write %s\n", path.c_str());
    return false;
}

bool writeNote(const std::filesystem::path& folder, int key)
{
    const std::string path = (folder / (std::string(notes[key].name) + ".wav")).string();
    // Low notes a little to the left, high ones to the right, as a player sitting at the keys hears them.
    const double pan = -0.2 + 0.4 * key / (tools::keyCount - 1);
    const auto samples = tools::synthesizeNote(
        {notes[key].frequency, pan, noteSeconds, sampleRate, notePeakDbfs, noteLoudnessDb});
    if (tools::writeWav(path, samples, channels, sampleRate))
        return true;
    std::fprintf(stderr, "make_game_data: cannot write %s\n", path.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_game_data FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "make_game_data: cannot make %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    bool ok = writePicture(folder, "00", -1);
    for (int key = 0; key < tools::keyCount; ++key) {
        ok = writePicture(folder, notes[key].name, key) && ok;
        ok = writeNote(folder, key) && ok;
    }
    return ok ? 0 : 1;
}
