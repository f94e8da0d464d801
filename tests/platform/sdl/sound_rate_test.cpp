// sound_rate_test.cpp -- note files at every rate the game takes, played through SDL's disk audio
// driver on the SDL 1.2 the case runs on: each sounds at its own pitch and for its own length.
#include "audio_analysis.h"
#include "disk_audio.h"
#include "process.h"
#include "sound_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double toneHertz = 440;
constexpr double toneSeconds = 1.0;
constexpr int toneLevel = 8000;
// A sine crosses a quarter of its peak within a fortieth of its period of its start and end.
constexpr int edgeLevel = toneLevel / 4;
constexpr double lengthTolerance = 0.002;  // seconds
constexpr double pitchTolerance = 0.001;   // a part of the pitch, a sixtieth of a semitone
constexpr double steadyMargin = 0.05;      // seconds left out at each end for the pitch

class SoundPlayerRateDeathTest : public ::testing::TestWithParam<std::uint32_t> {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder_.path().empty());
        // Found here once, so that the session's child process inherits it.
        ASSERT_GT(e2e::diskAudioRate(), 0) << "the disk audio probe did not run";
    }

    support::TempFolder folder_;
    std::string output_ = folder_.file("output.raw");
};

TEST_P(SoundPlayerRateDeathTest, ANoteFileSoundsAtItsOwnPitchAndLength)
{
    const std::uint32_t rate = GetParam();
    const std::string path = folder_.file("tone.wav");
    const std::vector<char> tone = soundtest::toneWav({2, rate, 16}, toneHertz, toneLevel, toneSeconds);
    std::ofstream(path, std::ios::binary).write(tone.data(), std::streamsize(tone.size()));
    // Long enough to hear the end of a tone played at half its pace.
    const int buffers = int(2 * toneSeconds * soundtest::playerRate / soundtest::framesPerBuffer) + 8;
    EXPECT_EXIT(soundtest::session(output_,
                                   [&](platform::SoundPlayer& player) {
                                       player.play(path);
                                       soundtest::waitForBuffers(buffers);
                                   }),
                ::testing::ExitedWithCode(0), "");
    const e2e::Sound sound = e2e::readDiskAudio(output_);
    const std::size_t onset = e2e::firstLoudFrame(sound, 0, edgeLevel);
    ASSERT_LT(onset, sound.frames()) << "nothing sounded";
    std::size_t end = sound.frames();
    while (end > onset && sound.level(end - 1) <= edgeLevel)
        --end;
    ASSERT_LT(end, sound.frames()) << "the tone had not ended when the output closed";
    EXPECT_NEAR(double(end - onset) / sound.rate, toneSeconds, lengthTolerance) << "the tone's length";

    const std::vector<double> left = soundtest::firstChannel(sound.samples, e2e::outputChannels);
    const auto margin = std::ptrdiff_t(sound.framesIn(steadyMargin));
    const std::vector<double> steady(left.begin() + std::ptrdiff_t(onset) + margin,
                                     left.begin() + std::ptrdiff_t(end) - margin);
    EXPECT_NEAR(soundtest::zeroCrossingFrequency(steady, sound.rate), toneHertz, toneHertz * pitchTolerance)
        << "the tone's pitch";
}

INSTANTIATE_TEST_SUITE_P(Rates, SoundPlayerRateDeathTest,
                         ::testing::Values(8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000, 192000),
                         [](const auto& info) { return std::to_string(info.param) + "Hz"; });

} // namespace
