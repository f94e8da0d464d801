// note_mixer.cpp -- a raised-cosine fade: its slope starts and ends at zero, so the fade itself bends
// the waveform no more sharply than the note does.
#include "sound/note_mixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {
namespace {

constexpr std::int32_t unity = 1 << 15;
constexpr double pi = 3.14159265358979323846;

} // namespace

NoteMixer::NoteMixer(int channels, int rate) : channels_(std::clamp(channels, 1, maxChannels))
{
    const int length = std::max(1, int(std::lround(fadeSeconds * rate)));
    for (int i = 1; i <= length; ++i)
        fade_.push_back(std::int32_t(std::lround(unity * (0.5 + 0.5 * std::cos(pi * i / (length + 1))))));
}

void NoteMixer::start(const std::int16_t* samples, std::size_t frames)
{
    quietMixes_ = 0;
    Voice* playing = nullptr;
    for (Voice& voice : voices_)
        if (voice.samples && !voice.fading)
            playing = &voice;
    if (playing) {
        playing->fading = true;
        playing->faded = 0;
    }
    if (!samples || frames == 0)
        return;
    // A free voice, or else the fading one nearest its end.
    Voice* slot = &voices_[0];
    for (Voice& voice : voices_) {
        if (!voice.samples) {
            slot = &voice;
            break;
        }
        if (voice.faded > slot->faded)
            slot = &voice;
    }
    *slot = Voice{samples, frames, 0, 0, false};
}

void NoteMixer::mixInto(std::int16_t* out, std::size_t frames)
{
    // Silence adds nothing: the stream is left as it came, at no cost while no note sounds.
    if (!sounding()) {
        if (quietMixes_ < std::numeric_limits<std::size_t>::max())
            ++quietMixes_;
        return;
    }
    const std::size_t width = std::size_t(channels_);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        std::int16_t* target = out + frame * width;
        std::array<std::int32_t, maxChannels> mixed{};
        std::copy(target, target + width, mixed.begin());
        for (Voice& voice : voices_) {
            if (!voice.samples)
                continue;
            const std::int16_t* source = voice.samples + voice.at * width;
            const std::int32_t gain = voice.fading ? fade_[voice.faded] : unity;
            for (std::size_t c = 0; c < width; ++c)
                mixed[c] += std::int32_t(source[c]) * gain / unity;
            ++voice.at;
            if (voice.fading)
                ++voice.faded;
            if (voice.at == voice.frames || voice.faded == fade_.size())
                voice = Voice{};
        }
        for (std::size_t c = 0; c < width; ++c)
            target[c] = std::int16_t(std::clamp<std::int32_t>(mixed[c], -32768, 32767));
    }
}

bool NoteMixer::sounding() const
{
    return std::any_of(voices_.begin(), voices_.end(), [](const Voice& v) { return v.samples != nullptr; });
}

bool NoteMixer::uses(const std::int16_t* samples) const
{
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.samples == samples; });
}

void NoteMixer::clear() { voices_.fill(Voice{}); }

} // namespace platform
