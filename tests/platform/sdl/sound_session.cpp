// sound_session.cpp -- the child's player on the disk driver, and tone files written by hand.
#include "sound_session.h"
#include "windowless_player.h"

#include "disk_audio.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace soundtest {
namespace {

std::string childOutput; // the driver's file of the session running in this child

// The output's buffers that the driver's file holds, at whatever rate the driver writes. They go on
// at the output's pace while it rests, when the mixer is not called.
int buffersWritten()
{
    return int(e2e::framesWritten(childOutput) * playerRate / std::size_t(e2e::diskAudioRate()) / framesPerBuffer);
}

} // namespace

void waitForBuffers(int count)
{
    const int start = buffersWritten();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (buffersWritten() - start < count) {
        if (std::chrono::steady_clock::now() > giveUp)
            _exit(3);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void session(const std::string& output, const std::function<void(platform::SoundPlayer&)>& steps)
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", std::to_string(e2e::diskAudioDelay()).c_str(), 1);
    childOutput = output;
    soundtest::WindowlessPlayer windowless;
    platform::SoundPlayer& player = windowless.player;
    steps(player);
    player.close();
    _exit(0);
}

std::vector<char> toneWav(const ToneFormat& f, double hertz, int level, double seconds)
{
    const auto frames = std::uint32_t(std::lround(seconds * f.rate));
    const unsigned bytesPerFrame = f.channels * f.bits / 8;
    std::vector<char> out;
    const auto put = [&](std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            out.push_back(char(value >> (8 * i)));
    };
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put(36 + frames * bytesPerFrame, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(1, 2);
    put(f.channels, 2);
    put(f.rate, 4);
    put(f.rate * bytesPerFrame, 4);
    put(bytesPerFrame, 2);
    put(f.bits, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(frames * bytesPerFrame, 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double wave = std::sin(2 * 3.14159265358979 * hertz * i / f.rate);
        for (unsigned c = 0; c < f.channels; ++c) {
            if (f.bits == 8)
                put(std::uint32_t(128 + std::lround(wave * level / 256)), 1);
            else
                put(std::uint32_t(std::lround(wave * level)) & 0xFFFF, 2);
        }
    }
    return out;
}

} // namespace soundtest
