// tone_click.cpp -- quaver_tone_click [RATE FRAMES]: the least an SDL 1.2 program can do to sound a
// note at a click, the floor the game's click to sound is held against. A 640 x 480 window; the
// output opened once, at the start, and streaming from then on; a mouse press starts a 0.3 s tone
// in the very next buffer the audio callback fills. Esc or the window's close ends it. By default
// the output is asked for what the game asks of the library it runs on (512 frames at 22050 Hz on
// classic SDL 1.2, 256 at 44100 Hz over SDL 2, with 12 ms asked of PulseAudio). Built with the
// benchmark, run by it through each sound server on each SDL 1.2.
#include <SDL.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double toneSeconds = 0.3;
constexpr double toneHz = 440;
constexpr double toneLevel = 8000;

std::atomic<bool> pressed{false};
long toneFrame = -1; // the tone's next frame; -1 while it is silent (audio thread only)
int toneFrames = 0;
int rate = 0;

void fill(void*, Uint8* stream, int length)
{
    auto* out = reinterpret_cast<Sint16*>(stream);
    const int frames = length / int(2 * sizeof(Sint16));
    if (pressed.exchange(false))
        toneFrame = 0;
    for (int i = 0; i < frames; ++i) {
        Sint16 sample = 0;
        if (toneFrame >= 0) {
            sample = Sint16(toneLevel * std::sin(2 * M_PI * toneHz * double(toneFrame) / rate));
            if (++toneFrame == toneFrames)
                toneFrame = -1;
        }
        out[2 * i] = out[2 * i + 1] = sample;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // sdl12-compat calls itself 1.2.50 and later.
    const SDL_version* linked = SDL_Linked_Version();
    const bool overSdl2 = linked->patch >= 50;
    if (overSdl2)
        setenv("PULSE_LATENCY_MSEC", "12", 0);
    SDL_AudioSpec wanted{};
    wanted.freq = argc > 1 ? std::atoi(argv[1]) : overSdl2 ? 44100 : 22050;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.callback = fill;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0 || !SDL_SetVideoMode(640, 480, 32, SDL_NOFRAME)) {
        std::fprintf(stderr, "quaver_tone_click: %s\n", SDL_GetError());
        return 1;
    }
    wanted.samples = Uint16(argc > 2 ? std::atoi(argv[2]) : overSdl2 ? 256 : 512);
    SDL_AudioSpec got{};
    if (SDL_OpenAudio(&wanted, &got) != 0 || got.format != AUDIO_S16SYS || got.channels != 2) {
        std::fprintf(stderr, "quaver_tone_click: no 16-bit stereo output: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    rate = got.freq;
    toneFrames = int(toneSeconds * rate);
    std::fprintf(stderr, "quaver_tone_click: %d frames at %d Hz\n", int(got.samples), got.freq);
    SDL_PauseAudio(0);
    for (SDL_Event event; SDL_WaitEvent(&event);) {
        if (event.type == SDL_QUIT || (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE))
            break;
        if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT)
            pressed = true;
    }
    SDL_CloseAudio();
    SDL_Quit();
    return 0;
}
