// sound_player_test.cpp -- the sound stream through SDL's disk audio driver, each session in a child process
// (SDL_mixer is one per process), the file the driver writes read back afterwards.
#include "audio_analysis.h"
#include "disk_audio.h"
#include "process.h"
#include "sdl/sound_player.h"
#include "sound/note_mixer.h"
#include "sound_session.h"
#include "wav_file.h"
#include "windowless_player.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using soundtest::framesPerBuffer;
using soundtest::session;
using soundtest::waitForBuffers;

constexpr int rate = soundtest::playerRate;
constexpr int channels = soundtest::playerChannels;
constexpr int steadyLevel = 8000;

// Expects the `count` blocks after the first that sounds to hold a steady tone at steadyLevel.
void expectSteadyAfterOnset(const std::vector<int>& blocks, int count)
{
    const auto onset = std::find_if(blocks.begin(), blocks.end(), [](int p) { return p > steadyLevel / 2; });
    ASSERT_GT(blocks.end() - onset, count) << "too little sounded";
    for (auto block = onset + 1; block != onset + 1 + count; ++block)
        EXPECT_NEAR(*block, steadyLevel, steadyLevel / 10) << "block " << block - blocks.begin();
}

// In the child: waits until the output rests (paused, on the disk driver), looking every
// millisecond; ends the child with status 4 should it not rest within a minute.
void waitForRest()
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (SDL_GetAudioStatus() != SDL_AUDIO_PAUSED) {
        if (std::chrono::steady_clock::now() > giveUp)
            _exit(4); // the output never rested
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class SoundPlayerDeathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder_.path().empty());
        // Found here once, so that each session's child process inherits it.
        ASSERT_GT(e2e::diskAudioRate(), 0) << "the disk audio probe did not run";
    }

    std::string inFolder(const std::string& name) const { return folder_.file(name); }

    // A sine held at one level, so that the output file shows plainly which sound is playing.
    std::string steadyTone(const std::string& name, int level, double seconds) const
    {
        const int frames = int(seconds * rate);
        std::vector<std::int16_t> samples;
        for (int i = 0; i < frames; ++i) {
            const double ramp = std::min({1.0, i / 100.0, (frames - 1 - i) / 100.0});
            const auto s = std::int16_t(std::lround(level * ramp * std::sin(2 * 3.14159265358979 * 441 * i / rate)));
            samples.push_back(s);
            samples.push_back(s);
        }
        const std::string path = inFolder(name);
        EXPECT_TRUE(tools::writeWav(path, samples, channels, rate));
        return path;
    }

    std::string fileWith(const std::string& name, const std::vector<char>& bytes) const
    {
        const std::string path = inFolder(name);
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return path;
    }

    // The peak of each output buffer's stretch of the driver's file (which may run at a rate of its own).
    std::vector<int> outputBlocks() const
    {
        const int framesPerBlock = int(std::lround(double(framesPerBuffer) * e2e::diskAudioRate() / rate));
        return soundtest::blockPeaks(soundtest::readRawSamples(output_), channels, framesPerBlock);
    }

    support::TempFolder folder_;
    std::string output_ = folder_.file("output.raw");
};

TEST_F(SoundPlayerDeathTest, APlayWritesTheNoteToTheOutput)
{
    EXPECT_EXIT(session(output_,
                        [](platform::SoundPlayer& player) {
                            player.play("data/c1.wav");
                            waitForBuffers(12);
                        }),
                ::testing::ExitedWithCode(0), "");
    const std::vector<int> blocks = outputBlocks();
    ASSERT_GE(blocks.size(), 12u);
    EXPECT_GT(*std::max_element(blocks.begin(), blocks.end()), 16000) << "the note at about -3 dBFS";
}

TEST_F(SoundPlayerDeathTest, ASoundPlaysOnceAndThenFallsSilent)
{
    const std::string shortTone = steadyTone("short.wav", steadyLevel, 0.2);
    EXPECT_EXIT(session(output_,
                        [&](platform::SoundPlayer& player) {
                            player.play(shortTone);
                            waitForBuffers(16);
                        }),
                ::testing::ExitedWithCode(0), "");
    const std::vector<int> blocks = outputBlocks();
    ASSERT_GE(blocks.size(), 16u);
    const auto sounding = std::count_if(blocks.begin(), blocks.end(), [](int p) { return p != 0; });
    EXPECT_GE(sounding, 4) << "0.2 s is between four and six buffers";
    EXPECT_LE(sounding, 6) << "played once, not looped";
}

// The output rests once the last sound has been quiet for a few buffers. A note after a long rest
// wakes it: it sounds whole from its first frame, starting in the buffer after the play.
TEST_F(SoundPlayerDeathTest, ANoteAfterALongRestSoundsWholeFromItsFirstFrameAtOnce)
{
    const std::string blip = steadyTone("blip.wav", steadyLevel, 0.1);
    const std::string notePath = steadyTone("note.wav", 2 * steadyLevel, 0.5);
    const std::string mark = inFolder("frames-at-play");
    EXPECT_EXIT(session(output_,
                        [&](platform::SoundPlayer& player) {
                            player.play(blip);
                            waitForRest();
                            waitForBuffers(40);
                            std::ofstream(mark) << e2e::framesWritten(output_);
                            player.play(notePath);
                            waitForBuffers(16);
                        }),
                ::testing::ExitedWithCode(0), "");
    const e2e::Sound sound = e2e::readDiskAudio(output_);
    const auto note = e2e::readNoteFile(notePath);
    ASSERT_TRUE(note.has_value());
    std::size_t atPlay = 0;
    std::ifstream(mark) >> atPlay;
    ASSERT_GT(atPlay, sound.framesIn(1));
    EXPECT_TRUE(e2e::silentBetween(sound, atPlay - sound.framesIn(1), atPlay)) << "sound in the rest";
    const auto onset = e2e::findNote(sound, atPlay, sound.frames(), *note);
    ASSERT_TRUE(onset.has_value()) << "the note did not sound from its first frame";
    // The file may still lack the buffer last mixed and the one before it; the note starts with the next.
    EXPECT_LE(*onset, atPlay + std::size_t(3 * framesPerBuffer * sound.rate / rate)) << "the note came late";
    EXPECT_EQ(e2e::framesMatchingNote(sound, *onset, *note), note->frames() - e2e::firstLoudFrame(*note, 0))
        << "the note did not sound whole";
}

// Once a note has ended the output rests soon, not half a second later: a silent stream costs the
// sound server a wake every buffer. Counted on the output's own clock, the frames it wrote from the
// note's last loud frame to the moment it paused.
TEST_F(SoundPlayerDeathTest, TheOutputRestsATenthOfASecondAfterTheLastNoteEnds)
{
    const std::string blip = steadyTone("blip.wav", steadyLevel, 0.1);
    const std::string mark = inFolder("frames-at-rest");
    EXPECT_EXIT(session(output_,
                        [&](platform::SoundPlayer& player) {
                            player.play(blip);
                            waitForRest();
                            std::ofstream(mark) << e2e::framesWritten(output_);
                            waitForBuffers(4);
                        }),
                ::testing::ExitedWithCode(0), "");
    const e2e::Sound sound = e2e::readDiskAudio(output_);
    std::size_t atRest = 0;
    std::ifstream(mark) >> atRest;
    ASSERT_GT(atRest, 0u);
    atRest = std::min(atRest, sound.frames());
    std::size_t lastLoud = atRest;
    while (lastLoud > 0 && std::abs(sound.samples[2 * (lastLoud - 1)]) < steadyLevel / 2)
        --lastLoud;
    ASSERT_GT(lastLoud, 0u) << "the note did not sound before the rest";
    const std::size_t quiet = atRest - lastLoud;
    // A tenth of a second, then the rest between two mixes; the file may lag the mixes by two
    // buffers, and the look at the output's state by a few milliseconds more.
    EXPECT_LE(quiet, sound.framesIn(0.1) + std::size_t(4 * framesPerBuffer * sound.rate / rate))
        << "quiet for " << double(quiet) / sound.rate << " s before the rest";
}

// What the output holds once the second play has had time to act.
enum class Afterwards { firstGoesOn, silence, secondSound };

struct CutCase {
    const char* name;
    bool secondPlay;
    bool secondExists;
    Afterwards expected;
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }

class SoundPlayerCut : public SoundPlayerDeathTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(SoundPlayerCut, TheNextPlayEndsTheSoundBefore)
{
    const CutCase c = GetParam();
    const std::string first = steadyTone("first.wav", steadyLevel, 3.0);
    const std::string second = c.secondExists ? steadyTone("second.wav", 2 * steadyLevel, 3.0) : inFolder("none.wav");
    EXPECT_EXIT(session(output_,
                        [&](platform::SoundPlayer& player) {
                            player.play(first);
                            waitForBuffers(6);
                            if (c.secondPlay)
                                player.play(second);
                            waitForBuffers(14);
                        }),
                ::testing::ExitedWithCode(0), "");
    const std::vector<int> blocks = outputBlocks();
    ASSERT_GE(blocks.size(), 20u);
    const auto at = [](int peak, int level) { return std::abs(peak - level) < level / 10; };
    // The first sound plays for a while before the second play...
    const auto onset = std::find_if(blocks.begin(), blocks.end(), [](int p) { return p > steadyLevel / 2; });
    ASSERT_NE(onset, blocks.end());
    EXPECT_TRUE(std::all_of(onset + 1, onset + 5, [&](int p) { return at(p, steadyLevel); }));
    // ... and what follows it shows in the last blocks, leaving out those mixed after the stop at close.
    auto end = blocks.end();
    if (c.expected != Afterwards::silence)
        while (end != onset && *(end - 1) == 0)
            --end;
    ASSERT_GE(end - onset, 18);
    for (auto block = end - 8; block != end; ++block) {
        SCOPED_TRACE("block " + std::to_string(block - blocks.begin()) + " of " + std::to_string(blocks.size()));
        switch (c.expected) {
        case Afterwards::firstGoesOn:
            EXPECT_TRUE(at(*block, steadyLevel)) << *block;
            break;
        case Afterwards::silence:
            EXPECT_EQ(*block, 0);
            break;
        case Afterwards::secondSound:
            EXPECT_TRUE(at(*block, 2 * steadyLevel)) << *block;
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Plays, SoundPlayerCut,
    ::testing::Values(CutCase{"NoSecondPlayLetsTheFirstSoundOn", false, false, Afterwards::firstGoesOn},
                      CutCase{"AMissingFileStillStopsTheSoundBefore", true, false, Afterwards::silence},
                      CutCase{"ANewFileTakesOverAtOnce", true, true, Afterwards::secondSound}),
    [](const auto& info) { return std::string(info.param.name); });

// The file is read whole at the play: replacing it while it sounds, with a pipe even, changes
// nothing that plays, and playing the pipe then is silent and does not wait for a writer.
TEST_F(SoundPlayerDeathTest, AFileSwappedWhileItPlaysChangesNothing)
{
    const std::string path = steadyTone("note.wav", steadyLevel, 2.0);
    const std::string pipe = inFolder("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EXIT(session(output_,
                        [&](platform::SoundPlayer& player) {
                            player.play(path);
                            waitForBuffers(4);
                            if (std::rename(pipe.c_str(), path.c_str()) != 0)
                                _exit(5);
                            waitForBuffers(12);
                            player.play(path);
                            waitForBuffers(8);
                        }),
                ::testing::ExitedWithCode(0), "");
    const std::vector<int> blocks = outputBlocks();
    ASSERT_GE(blocks.size(), 24u);
    expectSteadyAfterOnset(blocks, 13);
    for (auto block = blocks.end() - 4; block != blocks.end(); ++block)
        EXPECT_EQ(*block, 0) << "block " << block - blocks.begin();
}

// A note's sound is kept from one play to the next only while its file holds the same bytes: a file
// rewritten between two plays, to the same size, sounds as it is now.
TEST_F(SoundPlayerDeathTest, AFileRewrittenBetweenPlaysSoundsAsItIsNow)
{
    const std::string path = steadyTone("note.wav", steadyLevel, 0.3);
    EXPECT_EXIT(session(output_,
                        [&](platform::SoundPlayer& player) {
                            player.play(path);
                            waitForBuffers(10);
                            steadyTone("note.wav", 2 * steadyLevel, 0.3);
                            player.play(path);
                            waitForBuffers(10);
                        }),
                ::testing::ExitedWithCode(0), "");
    const std::vector<int> blocks = outputBlocks();
    ASSERT_GE(blocks.size(), 20u);
    std::vector<int> loud; // the peak of each stretch of sound
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (blocks[i] <= steadyLevel / 2)
            continue;
        if (i == 0 || blocks[i - 1] <= steadyLevel / 2)
            loud.push_back(blocks[i]);
        loud.back() = std::max(loud.back(), blocks[i]);
    }
    ASSERT_EQ(loud.size(), 2u) << "two notes with silence between";
    EXPECT_NEAR(loud[0], steadyLevel, steadyLevel / 10);
    EXPECT_NEAR(loud[1], 2 * steadyLevel, steadyLevel / 10) << "the file as rewritten";
}

// The end of the program (Esc, the close button, Alt+F4) while a note sounds: the note fades out
// as a cut note does, within the fade's few milliseconds, to silence, and the output's last frames
// bend little more sharply than the note does (the silence after the output counted in): the fade
// adds a quarter at most to a plain tone's bend, where stopping mid-swing bends by the note's level.
TEST_F(SoundPlayerDeathTest, ClosingWhileANoteSoundsFadesItOutAsACutDoes)
{
    const std::string path = steadyTone("note.wav", 2 * steadyLevel, 2.0);
    EXPECT_EXIT(session(output_,
                        [&](platform::SoundPlayer& player) {
                            player.play(path);
                            waitForBuffers(8);
                        }),
                ::testing::ExitedWithCode(0), "");
    e2e::Sound sound = e2e::readDiskAudio(output_);
    const std::size_t onset = e2e::firstLoudFrame(sound, 0, steadyLevel);
    ASSERT_LT(onset + sound.framesIn(0.2), sound.frames()) << "the note did not sound long before the end";
    std::size_t lastLoud = onset;
    std::size_t lastSounding = onset;
    for (std::size_t frame = onset; frame < sound.frames(); ++frame) {
        if (sound.level(frame) > steadyLevel) lastLoud = frame;
        if (sound.level(frame) > 0) lastSounding = frame;
    }
    EXPECT_LT(lastSounding + 1, sound.frames()) << "the output ended while the note still sounded";
    // Half a period of the note's 441 Hz on either side of the fade's 3 ms.
    EXPECT_LE(lastSounding - lastLoud, sound.framesIn(platform::fadeSeconds + 1.0 / 441))
        << "the note did not fade within the fade's length";
    const int inside = e2e::sharpestBend(sound, onset + sound.framesIn(0.05), onset + sound.framesIn(0.15));
    sound.samples.insert(sound.samples.end(), 4, 0);
    EXPECT_LE(e2e::sharpestBend(sound, lastLoud - sound.framesIn(0.01), sound.frames()), inside * 5 / 4)
        << "a click at the end";
}

struct Tune {
    const char* name;
    std::vector<std::string> notes;
};

void PrintTo(const Tune& t, std::ostream* out) { *out << t.name; }

class SoundPlayerTune : public SoundPlayerDeathTest, public ::testing::WithParamInterface<Tune> {};

// The game's tunes as the game plays them, a note about every 0.2 s (four buffers), each cutting
// the one before: at no cut does the output bend more sharply than inside the notes.
TEST_P(SoundPlayerTune, BendsNoMoreSharplyAtItsCutsThanInsideItsNotes)
{
    const Tune& tune = GetParam();
    std::vector<e2e::Sound> notes;
    for (const std::string& name : tune.notes) {
        const auto note = e2e::readNoteFile("data/" + name + ".wav");
        ASSERT_TRUE(note.has_value()) << name << " is not 16-bit stereo at 22050 Hz";
        notes.push_back(*note);
    }
    EXPECT_EXIT(session(output_,
                        [&](platform::SoundPlayer& player) {
                            for (std::size_t i = 0; i < tune.notes.size(); ++i) {
                                player.play("data/" + tune.notes[i] + ".wav");
                                waitForBuffers(4);
                            }
                            waitForBuffers(24);
                        }),
                ::testing::ExitedWithCode(0), "");
    std::vector<const e2e::Sound*> order;
    for (const e2e::Sound& note : notes)
        order.push_back(&note);
    const auto bends = e2e::tuneBends(e2e::readDiskAudio(output_), 0, order);
    ASSERT_TRUE(bends.has_value()) << "the notes did not sound as their files";
    ASSERT_GT(bends->sharpestInside, 0);
    for (std::size_t i = 0; i < bends->atCuts.size(); ++i)
        EXPECT_LE(bends->atCuts[i], bends->sharpestInside) << "at the cut before note " << i + 2;
}

INSTANTIATE_TEST_SUITE_P(
    Tunes, SoundPlayerTune,
    ::testing::Values(Tune{"WinningScale", {"c1", "d1", "e1", "f1", "g1", "a1", "b1", "c2"}},
                      Tune{"LosingJingle", {"b1", "f1", "b1", "f1", "b1", "f1", "b1", "f1"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct PlayedFormat {
    const char* name;
    unsigned channels;
    std::uint32_t rate;
    unsigned bits;
};

void PrintTo(const PlayedFormat& f, std::ostream* out) { *out << f.name; }

// A steady 441 Hz tone at steadyLevel for 1.5 s in the format.
std::vector<char> toneIn(const PlayedFormat& f)
{
    return soundtest::toneWav({f.channels, f.rate, f.bits}, 441, steadyLevel, 1.5);
}

class SoundPlayerFormat : public SoundPlayerDeathTest, public ::testing::WithParamInterface<PlayedFormat> {};

// Each kind of file the walk lets through reaches the mixer's loader as the plain stream, which
// converts it for the output: the tone sounds at its level.
TEST_P(SoundPlayerFormat, PlaysAtItsLevel)
{
    const std::string path = fileWith("tone.wav", toneIn(GetParam()));
    EXPECT_EXIT(session(output_,
                        [&](platform::SoundPlayer& player) {
                            player.play(path);
                            waitForBuffers(12);
                        }),
                ::testing::ExitedWithCode(0), "");
    expectSteadyAfterOnset(outputBlocks(), 7);
}

INSTANTIATE_TEST_SUITE_P(Formats, SoundPlayerFormat,
                         ::testing::Values(PlayedFormat{"Mono8BitAt8000Hz", 1, 8000, 8},
                                           PlayedFormat{"Stereo16BitAt192000Hz", 2, 192000, 16},
                                           PlayedFormat{"Mono16BitAt44100Hz", 1, 44100, 16},
                                           PlayedFormat{"Stereo8BitAt11025Hz", 2, 11025, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BrokenFile {
    const char* name;
    std::function<std::vector<char>()> bytes; // nothing: the file is not there at all
};

std::vector<char> validWavBytes()
{
    return soundtest::readBytes("data/c1.wav");
}

std::vector<char> randomBytes()
{
    std::mt19937 random(20240611);
    std::vector<char> bytes(8192);
    for (char& b : bytes)
        b = char(random());
    return bytes;
}

// A RIFF header that promises PCM with no channels and no rate.
std::vector<char> nonsenseFormat()
{
    std::vector<char> bytes = validWavBytes();
    if (bytes.size() > 44) {
        bytes[22] = bytes[23] = 0; // channels
        bytes[24] = bytes[25] = bytes[26] = bytes[27] = 0; // rate
        bytes[28] = bytes[29] = bytes[30] = bytes[31] = 0; // bytes a second
        bytes[32] = bytes[33] = 0; // bytes a frame
    }
    return bytes;
}

// An AIFF file, which the mixer also opens under a .wav name, whose header claims no channels.
std::vector<char> aiffWithoutChannels()
{
    std::vector<char> bytes;
    const auto tag = [&](const char* t) { bytes.insert(bytes.end(), t, t + 4); };
    const auto bigEndian = [&](std::uint32_t v, int count) {
        for (int shift = 8 * (count - 1); shift >= 0; shift -= 8)
            bytes.push_back(char(v >> shift));
    };
    constexpr std::uint32_t sampleBytes = 4000;
    tag("FORM");
    bigEndian(4 + 8 + 18 + 8 + 8 + sampleBytes, 4);
    tag("AIFF");
    tag("COMM");
    bigEndian(18, 4);
    bigEndian(0, 2);    // channels
    bigEndian(1000, 4); // frames
    bigEndian(16, 2);   // bits
    bigEndian(0x400E, 2); // 22050 Hz as an 80-bit number
    bigEndian(0xAC440000u, 4);
    bigEndian(0, 4);
    tag("SSND");
    bigEndian(8 + sampleBytes, 4);
    bigEndian(0, 4);
    bigEndian(0, 4);
    bytes.insert(bytes.end(), sampleBytes, char(0x11));
    return bytes;
}

// A sound WAV file in every way but its rate: a few samples a second, far below any real recording.
std::vector<char> rateOfAFewHertz()
{
    std::vector<char> bytes = validWavBytes();
    if (bytes.size() > 44) {
        bytes[24] = 20, bytes[25] = bytes[26] = bytes[27] = 0; // 20 frames a second
        bytes[28] = 80, bytes[29] = bytes[30] = bytes[31] = 0; // bytes a second
    }
    return bytes;
}

void PrintTo(const BrokenFile& c, std::ostream* out) { *out << c.name; }

class SoundPlayerBrokenFile : public SoundPlayerDeathTest, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(SoundPlayerBrokenFile, IsSilentAndHarmless)
{
    const BrokenFile& c = GetParam();
    const std::string path = c.bytes ? fileWith("broken.wav", c.bytes()) : inFolder("missing.wav");
    EXPECT_EXIT(session(output_,
                        [&](platform::SoundPlayer& player) {
                            player.play(path);
                            waitForBuffers(12);
                        }),
                ::testing::ExitedWithCode(0), "");
    const std::vector<int> blocks = outputBlocks();
    ASSERT_GE(blocks.size(), 12u);
    EXPECT_TRUE(std::all_of(blocks.begin(), blocks.end(), [](int p) { return p == 0; }));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SoundPlayerBrokenFile,
    ::testing::Values(
        BrokenFile{"Missing", nullptr}, BrokenFile{"Empty", [] { return std::vector<char>(); }},
        BrokenFile{"CutInsideTheHeader",
                   [] {
                       auto b = validWavBytes();
                       b.resize(std::min<std::size_t>(b.size(), 30));
                       return b;
                   }},
        BrokenFile{"CutInsideTheSamples", // 0.1 s of the note's 0.9 s
                   [] {
                       auto b = validWavBytes();
                       b.resize(std::min<std::size_t>(b.size(), 44 + rate / 10 * 4));
                       return b;
                   }},
        BrokenFile{"RandomBytes", randomBytes}, BrokenFile{"NoChannelsAndNoRate", nonsenseFormat},
        BrokenFile{"AiffWithNoChannels", aiffWithoutChannels}, BrokenFile{"RateOfAFewHertz", rateOfAFewHertz}),
    [](const auto& info) { return std::string(info.param.name); });

// The player learns why in one line on standard error, which names the setting that helps.
TEST(SoundPlayerOpenDeathTest, AnOutputThatCannotOpenEndsTheProgramAtTheFirstPlayAndSaysSo)
{
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "nonexistent", 1);
            soundtest::WindowlessPlayer windowless;
            platform::SoundPlayer& player = windowless.player;
            player.play("data/c1.wav");
            _exit(0);
        },
        ::testing::ExitedWithCode(platform::audioFailureStatus & 0xFF),
        "no sound: the audio output cannot be opened with SDL_AUDIODRIVER=nonexistent .*set SDL_AUDIODRIVER to");
}

} // namespace
