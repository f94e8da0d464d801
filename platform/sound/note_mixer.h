// note_mixer.h -- the one sound stream, mixed sample by sample: a new note starts at once and the
// note it ends fades out over a few milliseconds instead of stopping mid-swing with a click.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// How long a cut note takes to fade out.
constexpr double fadeSeconds = 0.003;

class NoteMixer {
public:
    static constexpr int maxChannels = 8;

    // Interleaved signed 16-bit output of `channels` channels (1 to maxChannels) at `rate` frames a second.
    NoteMixer(int channels, int rate);

    int channels() const { return channels_; }

    // Game thread, with the audio thread kept out (the output's audio lock): the sound playing now, if
    // any, starts its fade, and `frames` frames of `samples` (none: silence) start with the next mix.
    // The samples must stay alive while uses() says so.
    void start(const std::int16_t* samples, std::size_t frames);
    // Audio thread: adds the sounding notes to `frames` frames of out, clipped to 16 bits.
    void mixInto(std::int16_t* out, std::size_t frames);
    // Audio thread, or another with the audio thread kept out: whether any note sounds or fades.
    bool sounding() const;
    // Audio thread, or another with the audio thread kept out: how many mixes in a row have added
    // nothing, the mix where the last note or fade ended not counted; none since the last start().
    std::size_t quietMixes() const { return quietMixes_; }
    // Game thread, audio thread kept out: whether the mixer may still read these samples.
    bool uses(const std::int16_t* samples) const;
    // Game thread, audio thread kept out: silence at once, nothing used any more.
    void clear();

private:
    struct Voice {
        const std::int16_t* samples = nullptr; // nullptr: the voice is free
        std::size_t frames = 0;
        std::size_t at = 0;        // the next frame to sound
        std::size_t faded = 0;     // frames of its fade sounded so far
        bool fading = false;
    };
    // A note playing and the cut notes still fading; more only when notes come within a fade.
    static constexpr std::size_t voiceCount = 4;

    int channels_;
    std::vector<std::int32_t> fade_; // the gain of each fade frame, 1 << 15 being full
    std::array<Voice, voiceCount> voices_{};
    std::size_t quietMixes_ = 0;
};

} // namespace platform
