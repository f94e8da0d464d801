// wav_rebuild_test.cpp -- WAV files as audio editors and hostile hands write them, walked chunk by chunk:
// each sound one comes out as the plainest stream of its samples, every other one as nothing.
#include "sound/wav_rebuild.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian numbers written out byte by byte, apart from the game's own reader.
Bytes le(std::uint64_t value, int count)
{
    Bytes out;
    for (int i = 0; i < count; ++i)
        out.push_back(std::uint8_t(value >> (8 * i)));
    return out;
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct Format {
    unsigned tag = 1;
    unsigned channels = 2;
    std::uint32_t rate = 22050;
    unsigned bits = 16;
    int blockAlign = -1; // -1: channels * bits / 8
    std::size_t size = 16;
};

Bytes fmtBody(const Format& f)
{
    const unsigned align = f.blockAlign < 0 ? f.channels * f.bits / 8 : unsigned(f.blockAlign);
    Bytes body = le(f.tag, 2) + le(f.channels, 2) + le(f.rate, 4) + le(std::uint64_t(f.rate) * align, 4) +
                 le(align, 2) + le(f.bits, 2);
    body.resize(f.size, 0);
    return body;
}

// A chunk with its pad byte after an odd size, unless told otherwise; `claimed` overrides its size field.
Bytes chunk(const std::string& id, const Bytes& body, bool pad = true, std::int64_t claimed = -1)
{
    Bytes out = text(id) + le(claimed < 0 ? body.size() : std::uint64_t(claimed), 4) + body;
    if (pad && body.size() % 2 == 1)
        out.push_back(0);
    return out;
}

Bytes riff(const Bytes& chunks) { return text("RIFF") + le(4 + chunks.size(), 4) + text("WAVE") + chunks; }

// Eleven stereo frames and a stray byte: a data chunk of odd size whose last frame is not whole.
Bytes oddSamples()
{
    Bytes samples;
    for (int i = 0; i < 45; ++i)
        samples.push_back(std::uint8_t(i * 37 + 5));
    return samples;
}

Bytes wholeFrames(const Bytes& samples, unsigned frameBytes)
{
    return Bytes(samples.begin(), samples.begin() + std::ptrdiff_t(samples.size() / frameBytes * frameBytes));
}

const Bytes samples = oddSamples();
const Bytes fmtChunk = chunk("fmt ", fmtBody(Format{}));
const Bytes dataChunk = chunk("data", samples);
const Bytes junk = chunk("JUNK", Bytes(28, 0));
const Bytes bext = chunk("bext", Bytes(602, 'b'));
// An INFO list naming the software, "Lavf" and its terminating zero: 17 bytes and a pad.
const Bytes oddList = chunk("LIST", text("INFOISFT") + le(5, 4) + text("Lavf") + Bytes{0}, true);
const Bytes fact = chunk("fact", le(11, 4));

// The one stream every sound layout of these samples must come out as.
const Bytes plain = riff(fmtChunk + chunk("data", wholeFrames(samples, 4)));

struct LayoutCase {
    const char* name;
    Bytes file;
    bool sound;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class WavLayout : public ::testing::TestWithParam<LayoutCase> {};

// The cases named for an odd chunk hold one: its size field says 17 and a pad byte follows.
TEST(WavLayoutCases, TheOddListIsOddAndPadded)
{
    EXPECT_EQ(Bytes(oddList.begin() + 4, oddList.begin() + 8), le(17, 4));
    EXPECT_EQ(oddList.size(), 8u + 17u + 1u);
}

TEST_P(WavLayout, ComesOutAsThePlainStreamOrNothing)
{
    const LayoutCase& c = GetParam();
    const auto stream = platform::rebuildPlainWav(c.file.data(), c.file.size());
    ASSERT_EQ(stream.has_value(), c.sound);
    if (c.sound) {
        EXPECT_EQ(Bytes(stream->begin(), stream->end()), plain);
    }
}

Bytes cut(Bytes file, std::size_t bytes)
{
    file.resize(file.size() - bytes);
    return file;
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, WavLayout,
    ::testing::Values(
        LayoutCase{"Plain", riff(fmtChunk + dataChunk), true},
        LayoutCase{"JunkBeforeTheFormat", riff(junk + fmtChunk + dataChunk), true},
        LayoutCase{"BextBeforeTheFormat", riff(bext + fmtChunk + dataChunk), true},
        LayoutCase{"OddListBeforeTheFormat", riff(oddList + fmtChunk + dataChunk), true},
        LayoutCase{"OddListBetweenFormatAndData", riff(fmtChunk + oddList + dataChunk), true},
        LayoutCase{"EvenAndOddChunksEverywhere", riff(junk + fmtChunk + fact + oddList + bext + dataChunk + oddList), true},
        LayoutCase{"DataBeforeTheFormat", riff(dataChunk + junk + fmtChunk), true},
        LayoutCase{"OnlyTheFirstFormatAndDataCount",
                   riff(fmtChunk + dataChunk + chunk("fmt ", fmtBody(Format{2})) + chunk("data", Bytes(8, 1))), true},
        LayoutCase{"LongerFormatChunk", riff(chunk("fmt ", fmtBody(Format{1, 2, 22050, 16, -1, 18})) + dataChunk), true},
        LayoutCase{"PadByteMissingAtTheEnd", riff(fmtChunk + chunk("data", samples, false)), true},
        LayoutCase{"ListAfterTheDataLackingItsPad", cut(riff(fmtChunk + dataChunk + oddList), 1), true},
        LayoutCase{"RiffSizeBeyondTheFile", text("RIFF") + le(0xFFFFFFF0u, 4) + text("WAVE") + fmtChunk + dataChunk, true},
        LayoutCase{"PadByteMissingBeforeTheFormat", riff(chunk("LIST", text("INFOx"), false) + fmtChunk + dataChunk), false},
        LayoutCase{"ChunkSizePastTheFile", riff(fmtChunk + chunk("LIST", text("INFO"), true, 4000) + dataChunk), false},
        LayoutCase{"SamplesPastTheFile", riff(fmtChunk + chunk("data", samples, true, 4096)), false},
        LayoutCase{"HugeChunkSize", riff(fmtChunk + chunk("data", samples, true, 0xFFFFFFF0u)), false},
        LayoutCase{"DataBeyondTheRiffsOwnEnd", text("RIFF") + le(4 + fmtChunk.size(), 4) + text("WAVE") + fmtChunk + dataChunk, false},
        LayoutCase{"NoFormat", riff(junk + dataChunk), false},
        LayoutCase{"NoSamples", riff(fmtChunk + junk), false},
        LayoutCase{"NotOneWholeFrame", riff(fmtChunk + chunk("data", Bytes(3, 9))), false},
        LayoutCase{"HeaderCutShort", Bytes(plain.begin(), plain.begin() + 30), false},
        LayoutCase{"Empty", Bytes{}, false},
        LayoutCase{"AnAviFile", text("RIFF") + le(4, 4) + text("AVI "), false},
        LayoutCase{"AnAiffFile", text("FORM") + Bytes{0, 0, 0, 4} + text("AIFF"), false},
        LayoutCase{"AnOggFile", text("OggS") + Bytes(10, 0), false}),
    [](const auto& info) { return std::string(info.param.name); });

struct FormatCase {
    const char* name;
    Format format;
    bool sound;
};

void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }

class WavFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(WavFormat, OnlyPlainPcmInOneOrTwoChannelsIsSound)
{
    const FormatCase& c = GetParam();
    const Bytes sound = Bytes(64, 0x11);
    const Bytes file = riff(junk + chunk("fmt ", fmtBody(c.format)) + chunk("data", sound));
    const auto stream = platform::rebuildPlainWav(file.data(), file.size());
    ASSERT_EQ(stream.has_value(), c.sound);
    if (c.sound) {
        Format plainFormat = c.format;
        plainFormat.size = 16;
        EXPECT_EQ(Bytes(stream->begin(), stream->end()), riff(chunk("fmt ", fmtBody(plainFormat)) + chunk("data", sound)));
    }
}

Format with(void (*change)(Format&))
{
    Format f;
    change(f);
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, WavFormat,
    ::testing::Values(
        FormatCase{"Stereo16Bit", Format{}, true},
        FormatCase{"Mono8Bit", with([](Format& f) { f.channels = 1; f.bits = 8; }), true},
        FormatCase{"LowestRecordingRate", with([](Format& f) { f.channels = 1; f.bits = 8; f.rate = 8000; }), true},
        FormatCase{"HighestRate", with([](Format& f) { f.rate = 192000; }), true},
        FormatCase{"RateBelowTheLowestRecording", with([](Format& f) { f.rate = 7999; }), false},
        FormatCase{"RateOfAFewHertz", with([](Format& f) { f.rate = 20; }), false},
        FormatCase{"RateZero", with([](Format& f) { f.rate = 0; }), false},
        FormatCase{"AbsurdRate", with([](Format& f) { f.rate = 4000000000u; }), false},
        FormatCase{"NoChannels", with([](Format& f) { f.channels = 0; }), false},
        FormatCase{"SixChannels", with([](Format& f) { f.channels = 6; }), false},
        FormatCase{"TwentyFourBits", with([](Format& f) { f.bits = 24; }), false},
        FormatCase{"BlockAlignWrong", with([](Format& f) { f.blockAlign = 3; }), false},
        FormatCase{"Compressed", with([](Format& f) { f.tag = 2; }), false},
        FormatCase{"FormatChunkTooShort", with([](Format& f) { f.size = 14; }), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WavLength, ASoundLongerThanTheLimitIsRefusedWithoutReadingItsSamples)
{
    // Five minutes of 8 kHz mono 8-bit sound is the most; a frame more is too long. The data
    // chunk's size is checked against the bytes given, so both files really hold their samples.
    const Format mono{1, 1, 8000, 8};
    for (const auto& [frames, sound] : {std::pair{300u * 8000u, true}, std::pair{300u * 8000u + 1u, false}}) {
        SCOPED_TRACE(frames);
        const Bytes file = riff(chunk("fmt ", fmtBody(mono)) + chunk("data", Bytes(frames, 0x80)));
        EXPECT_EQ(platform::rebuildPlainWav(file.data(), file.size()).has_value(), sound);
    }
}

} // namespace
