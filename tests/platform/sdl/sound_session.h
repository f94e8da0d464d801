// sound_session.h -- a sound player on SDL's disk audio driver in a child process (SDL_mixer is one
// per process), and the tone files it plays.
#pragma once

#include "sdl/sound_player.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace soundtest {

// The output the player opens: 1024-frame buffers of stereo at 22050 Hz, which the disk driver's
// file may hold at a rate of its own (e2e::diskAudioRate()).
constexpr int playerRate = 22050;
constexpr int playerChannels = 2;
constexpr int framesPerBuffer = 1024;

// In the child: sleeps until the driver's file holds `count` more buffers; ends the child with
// status 3 should the driver stall for a minute.
void waitForBuffers(int count);

// In the child: runs the steps against a player on the disk driver writing to `output`, at real
// pace, then closes it and exits 0.
[[noreturn]] void session(const std::string& output, const std::function<void(platform::SoundPlayer&)>& steps);

// The shape of a tone file.
struct ToneFormat {
    unsigned channels = 2;
    std::uint32_t rate = 22050;
    unsigned bits = 16;
};

// A whole WAV file of a sine at `hertz` with peaks at `level` of 32767, the same in every channel,
// `seconds` long, written byte by byte (8-bit samples are unsigned, 16-bit ones signed, both
// little-endian).
std::vector<char> toneWav(const ToneFormat& format, double hertz, int level, double seconds);

} // namespace soundtest
