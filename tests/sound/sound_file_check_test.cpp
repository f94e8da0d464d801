// sound_file_check_test.cpp -- which WAV files may reach the mixer: sound ones, and nothing it would choke on.
#include "sound_file_check.h"

#include "byte_order.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds small WAV files in memory from a Layout, whose defaults give a sound one, and checks the
// answers of platform::wavHeaderIsSound and platform::soundFileIsSafe. The table's cases other
// than the plain one change just the fields they are about, so those fields decide the verdict.
// The header tests pass bytes together with a file size. The last tests use real paths in the
// temporary folder, where a missing file passes and a pipe must be refused without blocking.
struct Layout {
    unsigned tag = 1;
    unsigned channels = 2;
    std::uint32_t rate = 22050;
    unsigned bits = 16;
    int blockAlign = -1;          // -1: channels * bits / 8
    // claimedData is the length written in the data chunk's header, presentData the number of
    // sample bytes that follow it. Setting them apart makes a file that promises more than it
    // holds.
    std::uint32_t claimedData = 4096;
    std::uint32_t presentData = 4096;
    std::uint32_t fmtSize = 16;
    bool listChunkFirst = false;  // an odd-sized chunk of tags before the format
    bool dataBeforeFormat = false;
};

using platform::appendLe16;
using platform::appendLe32;
using platform::appendTag;

// The body is built first because the RIFF length in front of it counts everything after that
// field, "WAVE" included. The default layout gives 4 + 24 + 8 + 4096 = 4132 there, and a file of
// 4140 bytes.
std::vector<char> wavFile(const Layout& l)
{
    std::vector<char> fmt;
    appendLe16(fmt, l.tag);
    appendLe16(fmt, l.channels);
    appendLe32(fmt, l.rate);
    const unsigned align = l.blockAlign < 0 ? l.channels * l.bits / 8 : unsigned(l.blockAlign);
    // Unsigned arithmetic wraps here without harm: a rate of 4000000000 with 4-byte frames stores
    // 3115098112.
    appendLe32(fmt, l.rate * align);
    appendLe16(fmt, align);
    appendLe16(fmt, l.bits);
    // The fields above fill 16 bytes. A size of 18 adds two zero bytes, and 14 cuts off the bits
    // field.
    fmt.resize(l.fmtSize, 0);

    std::vector<char> body;
    appendTag(body, "WAVE");
    if (l.listChunkFirst) {
        appendTag(body, "LIST");
        // The length leaves out the pad byte, since RIFF chunks start at even offsets. A reader
        // must step over six bytes here, or it looks for "fmt " one byte too early.
        appendLe32(body, 5);
        body.insert(body.end(), {'I', 'N', 'F', 'O', 'x', 0}); // five bytes and the pad byte
    }
    const auto putFormat = [&] {
        appendTag(body, "fmt ");
        appendLe32(body, l.fmtSize);
        body.insert(body.end(), fmt.begin(), fmt.end());
    };
    if (!l.dataBeforeFormat)
        putFormat();
    appendTag(body, "data");
    appendLe32(body, l.claimedData);
    body.insert(body.end(), l.presentData, char(0x11));
    if (l.dataBeforeFormat)
        putFormat();

    std::vector<char> file;
    appendTag(file, "RIFF");
    // This counts the bytes really present, so a false claimedData shows only in the data chunk's
    // own length.
    appendLe32(file, std::uint32_t(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

struct HeaderCase {
    const char* name;
    Layout layout;
    bool sound;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside HeaderCase;
// failures then show the case's name instead of its raw bytes.
void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.name; }

class WavHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(WavHeader, IsJudgedByItsChunks)
{
    const HeaderCase& c = GetParam();
    const std::vector<char> file = wavFile(c.layout);
    EXPECT_EQ(platform::wavHeaderIsSound(file, file.size()), c.sound);
}

// The table's lambdas capture nothing, which is what lets them convert to this plain function
// pointer.
Layout with(void (*change)(Layout&))
{
    Layout l;
    change(l);
    return l;
}

// The rates pin both sides of the lower limit, 7999 refused and 8000 accepted. HugeChunkLength
// guards against wrapping: in 32 bits, 44 + 0xFFFFFFF0 comes to 28, which would seem to fit in the
// 60-byte file. The names become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Layouts, WavHeader,
    ::testing::Values(
        HeaderCase{"PlainStereo16Bit", Layout{}, true},
        HeaderCase{"Mono8Bit", with([](Layout& l) { l.channels = 1; l.bits = 8; }), true},
        HeaderCase{"TagsBeforeTheFormat", with([](Layout& l) { l.listChunkFirst = true; }), true},
        HeaderCase{"LongerFormatChunk", with([](Layout& l) { l.fmtSize = 18; }), true},
        HeaderCase{"SamplesCutShort", with([](Layout& l) { l.presentData = 1000; }), false},
        HeaderCase{"NoChannels", with([](Layout& l) { l.channels = 0; }), false},
        HeaderCase{"SixChannels", with([](Layout& l) { l.channels = 6; }), false},
        HeaderCase{"RateZero", with([](Layout& l) { l.rate = 0; }), false},
        HeaderCase{"RateOfAFewHertz", with([](Layout& l) { l.rate = 20; }), false},
        HeaderCase{"RateBelowTheLowestRecording", with([](Layout& l) { l.channels = 1; l.bits = 8; l.rate = 7999; }), false},
        HeaderCase{"LowestRecordingRate", with([](Layout& l) { l.channels = 1; l.bits = 8; l.rate = 8000; }), true},
        HeaderCase{"HighestRate", with([](Layout& l) { l.rate = 192000; }), true},
        HeaderCase{"AbsurdRate", with([](Layout& l) { l.rate = 4000000000u; }), false},
        HeaderCase{"TwentyFourBits", with([](Layout& l) { l.bits = 24; }), false},
        HeaderCase{"BlockAlignWrong", with([](Layout& l) { l.blockAlign = 3; }), false},
        HeaderCase{"Compressed", with([](Layout& l) { l.tag = 2; }), false},
        HeaderCase{"FormatChunkTooShort", with([](Layout& l) { l.fmtSize = 14; }), false},
        HeaderCase{"SamplesBeforeTheFormat", with([](Layout& l) { l.dataBeforeFormat = true; }), false},
        HeaderCase{"HugeChunkLength", with([](Layout& l) { l.claimedData = 0xFFFFFFF0u; l.presentData = 16; }), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WavHeader, AHeaderThatEndsBeforeItsSamplesIsNotSound)
{
    const std::vector<char> file = wavFile(Layout{});
    // The cuts fall after "WAVE", after the format chunk's tag and length, after the whole format
    // chunk, and one byte before the end of the data chunk's length.
    for (std::size_t cut : {std::size_t(12), std::size_t(20), std::size_t(36), std::size_t(43)}) {
        SCOPED_TRACE(cut);
        const std::vector<char> head(file.begin(), file.begin() + std::ptrdiff_t(cut));
        EXPECT_FALSE(platform::wavHeaderIsSound(head, cut));
    }
}

TEST(WavHeader, FilesThatAreNotWavNeverReachTheMixer)
{
    // The first entry is an empty file. The third opens with "RIFF" as a WAV does, so that tag
    // alone must not be enough.
    const std::vector<std::vector<char>> others{{}, {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0},
                                                {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '},
                                                {'F', 'O', 'R', 'M', 0, 0, 0, 4, 'A', 'I', 'F', 'F'}};
    for (const auto& bytes : others)
        EXPECT_FALSE(platform::wavHeaderIsSound(bytes, bytes.size()));
}

TEST(SoundFile, IsCheckedFromTheDisk)
{
    const std::string path = testing::TempDir() + "quaver-check.wav";
    std::vector<char> cut = wavFile(Layout{});
    // Leaves 3996 of the 4096 sample bytes that the header claims.
    cut.resize(cut.size() - 100);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is checked.
    std::ofstream(path, std::ios::binary).write(cut.data(), std::streamsize(cut.size()));
    EXPECT_FALSE(platform::soundFileIsSafe(path));
    const std::vector<char> whole = wavFile(Layout{});
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(whole.data(), std::streamsize(whole.size()));
    EXPECT_TRUE(platform::soundFileIsSafe(path));
    std::remove(path.c_str());
    EXPECT_TRUE(platform::soundFileIsSafe(path)) << "a missing file is for the mixer to refuse";
}

TEST(SoundFileDeathTest, APipeIsRefusedWithoutWaitingForAWriter)
{
    const std::string pipe = testing::TempDir() + "quaver-pipe.wav";
    // A pipe left by an earlier run would make mkfifo fail.
    std::remove(pipe.c_str());
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Opening a pipe for reading would wait for a writer for ever: the alarm only ends such a hang.
    EXPECT_EXIT(
        {
            alarm(60);
            _exit(platform::soundFileIsSafe(pipe) ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    // The check ran in a child process, whose exit status 0 means refused and 1 accepted; a child
    // ended by the alarm fails the test too. The pipe is still there for the parent to remove.
    std::remove(pipe.c_str());
}

} // namespace
