// sound_server_test.cpp -- the private sound servers: a sound played into one comes back from its
// sink's monitor, and nothing of the server outlives it.
#include "disk_audio.h"
#include "sound_server.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <thread>

namespace support {
namespace {

using namespace std::chrono_literals;

class SoundServerTest : public testing::TestWithParam<SoundServerKind> {};

bool alive(pid_t pid) { return ::kill(pid, 0) == 0; }

TEST_P(SoundServerTest, playsANoteFileIntoItsSinksMonitorAndLeavesNothingBehind)
{
    const std::string noteFile = std::filesystem::current_path().string() + "/data/c1.wav";
    const auto note = e2e::readNoteFile(noteFile);
    ASSERT_TRUE(note.has_value()) << noteFile;
    TempFolder folder;
    std::vector<pid_t> pids;
    std::string runtime;
    {
        SoundServer server(GetParam());
        ASSERT_EQ(server.trouble(), "");
        pids = server.pids();
        runtime = server.environment().back().second;
        SoundServer::Recording recording(server, folder.file("monitor.raw"));
        ASSERT_TRUE(recording.started());
        Environment environment = server.environment();
        Process play({"paplay", noteFile}, environment);
        ASSERT_EQ(play.waitForExit(60000ms), 0);
        // The monitor runs a little behind what the server played.
        const std::size_t after = e2e::framesWritten(recording.file()) + std::size_t(server.rate() / 4);
        ASSERT_TRUE(e2e::waitForFrames(recording.file(), after));
        e2e::Sound sound = e2e::readDiskAudio(recording.file());
        sound.rate = server.rate();
        // A new stream's first milliseconds may be played ahead of what the monitor has already
        // passed on (PulseAudio rewinds its sink for a new stream), so the note is matched after them.
        EXPECT_TRUE(e2e::findNote(sound, 0, sound.frames(), *note, e2e::framesIn(0.02)).has_value())
            << "the note did not come back";
    }
    for (pid_t pid : pids) EXPECT_FALSE(alive(pid)) << "process " << pid << " outlived its server";
    EXPECT_FALSE(std::filesystem::exists(runtime)) << "the runtime folder is left";
}

INSTANTIATE_TEST_SUITE_P(Servers, SoundServerTest, testing::Values(SoundServerKind::pulseaudio, SoundServerKind::pipewire),
    [](const testing::TestParamInfo<SoundServerKind>& info) { return std::string(soundServerName(info.param)); });

} // namespace
} // namespace support
