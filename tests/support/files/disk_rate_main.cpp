// disk_rate_main.cpp -- prints how many frames a second SDL's disk audio driver writes to its file
// for an output opened at 22050 Hz: classic SDL 1.2 writes what it was given, sdl12-compat hands the
// sound to an SDL 2 device at a rate of its own choosing. argv[1] is where the driver may write.
//
// The output is a pulse every pulseSpacing frames; the distance between two pulses in the file
// says how the driver's rate stands to the output's.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr int outputRate = 22050;
constexpr long pulseSpacing = 4096;
constexpr long pulseFrames = 16;
constexpr int pulseLevel = 16000;
constexpr long pulses = 8;

std::atomic<long> framesGiven{0};

void givePulses(void*, Uint8* stream, int length)
{
    auto* samples = reinterpret_cast<Sint16*>(stream);
    const long frames = length / 4;
    const long first = framesGiven.load();
    for (long i = 0; i < frames; ++i) {
        const Sint16 value = (first + i) % pulseSpacing < pulseFrames ? pulseLevel : 0;
        samples[2 * i] = samples[2 * i + 1] = value;
    }
    framesGiven.store(first + frames);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", argv[1], 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_NOPARACHUTE) != 0)
        return 3;
    SDL_AudioSpec want{};
    want.freq = outputRate;
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = 1024;
    want.callback = givePulses;
    if (SDL_OpenAudio(&want, nullptr) != 0)
        return 3;
    SDL_PauseAudio(0);
    for (int waited = 0; framesGiven.load() < pulses * pulseSpacing; waited += 5) {
        if (waited > 60000)
            return 4;
        SDL_Delay(5);
    }
    SDL_CloseAudio();
    SDL_Quit();

    std::ifstream file(argv[1], std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<long> rises;
    int before = 0;
    for (std::size_t frame = 0; frame * 4 + 1 < bytes.size(); ++frame) {
        const int left = Sint16(Uint8(bytes[frame * 4]) | Uint8(bytes[frame * 4 + 1]) << 8);
        if (before < pulseLevel / 2 && left >= pulseLevel / 2)
            rises.push_back(long(frame));
        before = left;
    }
    if (rises.size() < 3)
        return 5;
    std::vector<long> spacings;
    for (std::size_t i = 1; i < rises.size(); ++i)
        spacings.push_back(rises[i] - rises[i - 1]);
    std::nth_element(spacings.begin(), spacings.begin() + long(spacings.size() / 2), spacings.end());
    std::printf("%ld\n", std::lround(double(spacings[spacings.size() / 2]) * outputRate / pulseSpacing));
    return 0;
}
