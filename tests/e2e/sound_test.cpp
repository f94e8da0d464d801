// sound_test.cpp -- what reaches the sound output: clicked notes, silence, a missing or hostile note
// file, and the cuts of the losing jingle.
#include "disk_audio.h"
#include "game_session.h"
#include "patience.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

namespace e2e {
namespace {

bool waitForAudio(const GameSession& session, std::size_t frames)
{
    return waitForFrames(session.audioFile(), frames);
}

// Where a note's first frame may lie in the output, past what the output held when the screen
// showed its key: the buffer being mixed, one the driver still holds back, and the wake of a resting
// output add up to a tenth of a second at most; a note that starts at the next click is far later.
constexpr double maxNoteOnset = 0.25;

struct TwoClicks {
    const char* rule;
    const char* leftOut; // a file of data/ the game runs without
    bool secondSounds;
};

void PrintTo(const TwoClicks& clicks, std::ostream* out) { *out << clicks.rule; }

const TwoClicks twoClicks[] = {
    {"eachClickSoundsItsNoteAndTheNextOneCutsIt", "", true},
    {"aMissingNoteFileIsSilentAndStillCutsTheNoteBefore", "e1.wav", false},
};

class NoteSounds : public testing::TestWithParam<TwoClicks> {};

// D1 is clicked after a long silence, then E1 while D1 still sounds: its file lasts 0.9 s,
// a click holds its key 0.4 s.
TEST_P(NoteSounds, inFreePlay)
{
    const TwoClicks& clicks = GetParam();
    support::TempFolder copy;
    SessionOptions options;
    if (*clicks.leftOut) {
        options.programFolder = copyOfGame(copy.path(), clicks.leftOut);
        ASSERT_NE(options.programFolder, "");
    }
    GameSession session(options);
    ASSERT_EQ(session.trouble(), "");
    const auto d1 = readNoteFile(buildFolder() + "/data/d1.wav");
    const auto e1 = readNoteFile(buildFolder() + "/data/e1.wav");
    ASSERT_TRUE(d1 && e1) << "the note files are not 16-bit stereo at 22050 Hz";
    ASSERT_GT(session.audioRate(), 0) << "the disk audio probe did not run";
    const std::size_t d1Length = d1->frames() - firstLoudFrame(*d1, 0);
    const std::size_t skip = framesIn(fadeAllowance);
    const std::size_t e1Length = e1->frames() - firstLoudFrame(*e1, 0) - skip;

    // The first playback opens the sound output; free play then keeps it quiet until the clicks.
    ASSERT_TRUE(session.waitForFirstNote().has_value());
    ASSERT_TRUE(session.pressKey("f"));
    ASSERT_EQ(session.waitForClearedScreen({{12, 30, "Free Play mode..."}}), "");
    ASSERT_TRUE(session.watch().waitFor("00", patience));
    // A second and a half of free play goes by in the sound output before the clicks.
    ASSERT_TRUE(waitForAudio(session, framesWritten(session.audioFile()) + std::size_t(session.audioRate() * 1.5)));
    const std::size_t beforeClicks = framesWritten(session.audioFile());
    // E1 is clicked while D1 is held, so the game takes it right after D1's 0.4 s, however slow the clicking.
    session.watch().skipToNow();
    ASSERT_TRUE(session.clickKey("D1"));
    ASSERT_TRUE(session.watch().waitFor("D1", patience));
    // The game starts D1's sound as it shows D1: the output, resting since the last note, wakes
    // for it, and within a few buffers of the output the note is there.
    const std::size_t atD1Shown = framesWritten(session.audioFile());
    ASSERT_TRUE(session.clickKey("E1"));
    ASSERT_TRUE(session.watch().waitFor("E1", patience));
    ASSERT_TRUE(session.watch().waitFor("00", patience));
    // Both notes began before the keyboard came back: two seconds more of output hold whatever they sounded.
    ASSERT_TRUE(waitForAudio(session, framesWritten(session.audioFile()) + std::size_t(session.audioRate() * 2)));
    const Sound sound = session.audio();

    ASSERT_GT(beforeClicks, sound.framesIn(1));
    EXPECT_TRUE(silentBetween(sound, beforeClicks - sound.framesIn(1), beforeClicks)) << "sound where no note played";
    const auto d1Start = findNote(sound, beforeClicks, atD1Shown + sound.framesIn(maxNoteOnset), *d1);
    ASSERT_TRUE(d1Start.has_value()) << "the click on D1 did not sound as its file, from its first frame, in time";
    const std::size_t d1Played = framesMatchingNote(sound, *d1Start, *d1);
    // D1 is held 0.4 s, but how many frames the audio thread writes meanwhile depends on the load.
    EXPECT_GT(d1Played, framesIn(0.1)) << "D1 did not sound as its file";
    EXPECT_LT(d1Played, d1Length) << "D1 was not cut by the next click";

    const std::size_t cut = frameOfNote(sound, *d1Start, d1Played);
    if (clicks.secondSounds) {
        // E1 starts at the cut; over its first milliseconds D1 fades out on top of it.
        const auto e1Start = findNote(sound, cut - sound.framesIn(fadeAllowance), cut + sound.framesIn(0.1), *e1, skip);
        ASSERT_TRUE(e1Start.has_value()) << "E1 did not start where D1 was cut";
        EXPECT_EQ(framesMatchingNote(sound, *e1Start, *e1, skip), e1Length) << "E1 did not sound whole";
    } else {
        EXPECT_GT(sound.frames(), cut + sound.framesIn(1));
        EXPECT_TRUE(silentBetween(sound, cut + sound.framesIn(fadeAllowance), sound.frames()))
            << "something sounded for the missing E1";
    }
}

INSTANTIATE_TEST_SUITE_P(Clicks, NoteSounds, testing::ValuesIn(twoClicks),
    [](const testing::TestParamInfo<TwoClicks>& info) { return std::string(info.param.rule); });

// The losing jingle: eight notes 0.2 s apart, each cutting the one before, the first cutting the
// wrong note. Around each cut the output bends no more sharply than it does inside the notes,
// where nothing is cut.
TEST(NoteCuts, theLosingJingleBendsNoMoreSharplyAtItsCutsThanInsideItsNotes)
{
    GameSession session;
    ASSERT_EQ(session.trouble(), "");
    const auto b1 = readNoteFile(buildFolder() + "/data/b1.wav");
    const auto f1 = readNoteFile(buildFolder() + "/data/f1.wav");
    ASSERT_TRUE(b1 && f1) << "the note files are not 16-bit stereo at 22050 Hz";
    ASSERT_GT(session.audioRate(), 0) << "the disk audio probe did not run";

    const auto first = session.waitForFirstNote();
    ASSERT_TRUE(first.has_value());
    const std::string wrong = anotherKey(*first);
    const auto wrongNote = readNoteFile(buildFolder() + "/data/" + noteFileOf(wrong));
    ASSERT_TRUE(wrongNote.has_value());
    const std::size_t beforeClick = framesWritten(session.audioFile());
    ASSERT_TRUE(session.clickKey(wrong));
    ASSERT_TRUE(session.watch().waitFor(wrong, patience));
    ASSERT_EQ(session.watchNotes(8).size(), 8u) << session.story();
    ASSERT_EQ(session.waitForText(12, 30, "WRONG NOTE!  YOU LOSE!", patience), "");
    // The last note's whole file, written out.
    ASSERT_TRUE(waitForAudio(session, framesWritten(session.audioFile()) + std::size_t(session.audioRate())));
    const Sound sound = session.audio();

    // The wrong note, cut by the jingle's first, then the jingle.
    const auto bends = tuneBends(sound, beforeClick, {&*wrongNote, &*b1, &*f1, &*b1, &*f1, &*b1, &*f1, &*b1, &*f1});
    ASSERT_TRUE(bends.has_value()) << "the notes did not sound as their files";
    ASSERT_GT(bends->sharpestInside, 0);
    for (std::size_t i = 0; i < bends->atCuts.size(); ++i)
        EXPECT_LE(bends->atCuts[i], bends->sharpestInside) << "at the cut before jingle note " << i + 1;
}

// Silence costs the sound server nothing: once the notes are over the game's stream leaves it, and
// a click brings it back in time for the note.
TEST(QuietOutput, leavesTheSoundServerOnceTheNotesAreOverAndComesBackForTheNextClick)
{
    GameSession session;
    ASSERT_EQ(session.trouble(), "");
    if (!session.soundServer()) GTEST_SKIP() << "the disk driver rests paused; through a sound server only";
    const auto d1 = readNoteFile(buildFolder() + "/data/d1.wav");
    ASSERT_TRUE(d1.has_value());
    ASSERT_TRUE(session.waitForFirstNote().has_value());
    ASSERT_TRUE(session.pressKey("f"));
    ASSERT_EQ(session.waitForClearedScreen({{12, 30, "Free Play mode..."}}), "");
    const auto waitForStreams = [&](int count) {
        for (const auto giveUp = Clock::now() + support::patience; Clock::now() < giveUp; std::this_thread::sleep_for(50ms))
            if (session.soundServer()->playingStreams() == count) return true;
        return false;
    };
    ASSERT_TRUE(waitForStreams(0)) << "the game still streams to the server in silence";
    const std::size_t beforeClick = framesWritten(session.audioFile());
    ASSERT_TRUE(session.clickKey("D1"));
    ASSERT_TRUE(session.watch().waitFor("D1", support::patience));
    ASSERT_TRUE(waitForAudio(session, framesWritten(session.audioFile()) + std::size_t(session.audioRate())));
    const Sound sound = session.audio();
    EXPECT_TRUE(findNote(sound, beforeClick, sound.frames(), *d1, framesIn(fadeAllowance)).has_value())
        << "the click after the rest did not sound";
    EXPECT_TRUE(waitForStreams(0)) << "the stream did not leave again after the note";
}

// --- hostile note files: the game goes on, silently where the file is no sound, and writes nothing ---

using Bytes = std::vector<char>;

Bytes fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void putLe32(Bytes& bytes, std::size_t at, std::size_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = char(value >> (8 * i));
}

// The note file with a chunk put in before its chunk at `at` (12: the first), the RIFF size mended.
Bytes withChunk(Bytes wav, std::size_t at, const std::string& id, std::size_t bodySize, std::size_t claimed)
{
    Bytes chunk(id.begin(), id.end());
    chunk.resize(8 + bodySize + bodySize % 2, 'x');
    putLe32(chunk, 4, claimed);
    wav.insert(wav.begin() + std::ptrdiff_t(at), chunk.begin(), chunk.end());
    putLe32(wav, 4, wav.size() - 8);
    return wav;
}

constexpr std::size_t firstChunk = 12;
constexpr std::size_t afterFormat = 12 + 8 + 16; // the game's files carry a 16-byte format chunk

struct HostileNote {
    const char* rule;
    std::function<bool(const std::string& path, const Bytes& d1)> make; // puts data/d1.wav in place
    bool sounds; // whether the click on D1 sounds as the game's own D1
};

void PrintTo(const HostileNote& note, std::ostream* out) { *out << note.rule; }

bool writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(file);
}

const HostileNote hostileNotes[] = {
    {"junkBeforeTheFormatSounds", [](auto& path, auto& d1) { return writeFile(path, withChunk(d1, firstChunk, "JUNK", 28, 28)); }, true},
    {"bextBeforeTheFormatSounds", [](auto& path, auto& d1) { return writeFile(path, withChunk(d1, firstChunk, "bext", 602, 602)); }, true},
    {"anOddListBeforeTheFormatSounds", [](auto& path, auto& d1) { return writeFile(path, withChunk(d1, firstChunk, "LIST", 17, 17)); }, true},
    {"anOddListBetweenFormatAndDataSounds", [](auto& path, auto& d1) { return writeFile(path, withChunk(d1, afterFormat, "LIST", 17, 17)); }, true},
    {"aChunkSizePastTheFileIsSilent", [](auto& path, auto& d1) { return writeFile(path, withChunk(d1, afterFormat, "LIST", 4, 1 << 24)); }, false},
    {"aPipeIsSilent", [](auto& path, auto&) { return mkfifo(path.c_str(), 0600) == 0; }, false},
    {"aFolderIsSilent", [](auto& path, auto&) { return mkdir(path.c_str(), 0700) == 0; }, false},
};

class HostileNoteFile : public testing::TestWithParam<HostileNote> {};

// What the game's folder holds: every path with its size and time of change.
std::vector<std::string> folderState(const std::string& folder)
{
    std::vector<std::string> state;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        struct stat status;
        lstat(entry.path().c_str(), &status);
        state.push_back(entry.path().string() + " " + std::to_string(status.st_size) + " " +
            std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec));
    }
    std::sort(state.begin(), state.end());
    return state;
}

// D1 is clicked, then E1: the game goes on to E1 whatever D1's file is.
TEST_P(HostileNoteFile, inFreePlay)
{
    const HostileNote& note = GetParam();
    support::TempFolder copy;
    SessionOptions options;
    options.programFolder = copyOfGame(copy.path(), "d1.wav");
    ASSERT_NE(options.programFolder, "");
    const Bytes d1Bytes = fileBytes(buildFolder() + "/data/d1.wav");
    ASSERT_TRUE(note.make(options.programFolder + "/data/d1.wav", d1Bytes));
    const auto before = folderState(options.programFolder);
    const auto d1 = readNoteFile(buildFolder() + "/data/d1.wav");
    const auto e1 = readNoteFile(buildFolder() + "/data/e1.wav");
    ASSERT_TRUE(d1 && e1) << "the note files are not 16-bit stereo at 22050 Hz";

    GameSession session(options);
    ASSERT_EQ(session.trouble(), "");
    ASSERT_GT(session.audioRate(), 0) << "the disk audio probe did not run";
    ASSERT_TRUE(session.waitForFirstNote().has_value());
    ASSERT_TRUE(session.pressKey("f"));
    ASSERT_EQ(session.waitForClearedScreen({{12, 30, "Free Play mode..."}}), "");
    ASSERT_TRUE(session.watch().waitFor("00", patience));
    // The first playback's note, written out whole, is over before the clicks.
    ASSERT_TRUE(waitForAudio(session, framesWritten(session.audioFile()) + std::size_t(session.audioRate())));
    const std::size_t beforeClicks = framesWritten(session.audioFile());
    session.watch().skipToNow();
    ASSERT_TRUE(session.clickKey("D1"));
    ASSERT_TRUE(session.watch().waitFor("D1", patience)) << "the game did not go on to the click";
    ASSERT_TRUE(session.clickKey("E1"));
    ASSERT_TRUE(session.watch().waitFor("E1", patience)) << "the game did not go on after D1";
    ASSERT_TRUE(session.watch().waitFor("00", patience));
    ASSERT_TRUE(waitForAudio(session, framesWritten(session.audioFile()) + std::size_t(session.audioRate())));
    const Sound sound = session.audio();

    const std::size_t skip = framesIn(fadeAllowance);
    const auto d1Start = findNote(sound, beforeClicks, sound.frames(), *d1);
    EXPECT_EQ(d1Start.has_value(), note.sounds) << "D1 sounded as the game's own: " << d1Start.has_value();
    const auto e1Start = findNote(sound, beforeClicks, sound.frames(), *e1, skip);
    ASSERT_TRUE(e1Start.has_value()) << "E1 did not sound after the hostile D1";
    if (!note.sounds) {
        // A resampling output rings a little ahead of a note's start.
        const std::size_t loud = firstLoudFrame(sound, beforeClicks);
        EXPECT_TRUE(silentBetween(sound, beforeClicks, *e1Start - sound.framesIn(fadeAllowance)))
            << "something sounded for D1: level " << (loud < sound.frames() ? sound.level(loud) : 0) << " at "
            << double(loud) / sound.rate << " s, E1 at " << double(*e1Start) / sound.rate << " s, the clicks at "
            << double(beforeClicks) / sound.rate << " s" << [&] { std::string t; for (std::size_t f = loud > 2000 ? loud - 2000 : 0; f < loud + 48000 && f < sound.frames(); f += 240) { int m = 0; for (std::size_t g = f; g < f + 240 && g < sound.frames(); ++g) m = std::max(m, sound.level(g)); t += " " + std::to_string(m); } return t; }();
    }
    EXPECT_FALSE(session.game().waitForExit(std::chrono::milliseconds(0)).has_value());
    EXPECT_EQ(folderState(options.programFolder), before) << "the game changed its folder";
}

INSTANTIATE_TEST_SUITE_P(Files, HostileNoteFile, testing::ValuesIn(hostileNotes),
    [](const testing::TestParamInfo<HostileNote>& info) { return std::string(info.param.rule); });

} // namespace
} // namespace e2e
