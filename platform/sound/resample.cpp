// resample.cpp -- the sum of the input frames within a few periods of the lower rate around each
// output frame's moment, weighted by a Kaiser-windowed sinc read from a table.
#include "sound/resample.h"

#include "sound/byte_order.h"
#include "sound/wav_header.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

namespace platform {
namespace {

// Zero crossings of the sinc on each side of the moment: how far the blend reaches.
constexpr int lobes = 12;
// Table entries per zero crossing, read along the line between two.
constexpr int steps = 512;
// Where the pass band ends, as a part of the lower rate's half: the window's slope lies above it.
constexpr double passBand = 0.9;
// The window's shape: about 70 dB between the pass band and what is left out.
constexpr double kaiserBeta = 7.0;
constexpr double pi = 3.14159265358979323846;

// I0, the modified Bessel function of the first kind, from its series.
double besselI0(double x)
{
    double sum = 1;
    double term = 1;
    for (int k = 1; term > sum * 1e-12; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

// The windowed sinc from 0 to `lobes` zero crossings from its middle, `steps` entries to each, and a
// zero past the end.
const std::vector<double>& kernel()
{
    static const std::vector<double> table = [] {
        std::vector<double> t(lobes * steps + 2, 0.0);
        for (int i = 0; i < lobes * steps; ++i) {
            const double u = double(i) / steps;
            const double sinc = i == 0 ? 1.0 : std::sin(pi * u) / (pi * u);
            const double r = u / lobes;
            t[std::size_t(i)] = sinc * besselI0(kaiserBeta * std::sqrt(1 - r * r)) / besselI0(kaiserBeta);
        }
        return t;
    }();
    return table;
}

// The kernel `crossings` zero crossings from its middle.
double weightAt(const std::vector<double>& table, double crossings)
{
    const double at = crossings * steps;
    const auto entry = std::size_t(at);
    if (entry >= std::size_t(lobes * steps))
        return 0;
    return table[entry] + (at - double(entry)) * (table[entry + 1] - table[entry]);
}

// The plain stream's samples as signed 16-bit values: 8-bit ones are unsigned around 128.
struct Samples16 {
    const char* bytes;
    int at(std::size_t i) const { return std::int16_t(readLe16(bytes + 2 * i)); }
};
struct Samples8 {
    const char* bytes;
    int at(std::size_t i) const { return (int(static_cast<unsigned char>(bytes[i])) - 128) * 256; }
};

// The weights of the input frames around one output frame's moment, `part` of a frame past input
// frame `whole`, for whole + 1 - reach to whole + reach, scaled to sum to one: a steady sound stays
// as it was.
void fillWeights(const std::vector<double>& table, double part, double crossingsPerFrame, std::ptrdiff_t reach,
                 double* weights)
{
    double sum = 0;
    for (std::ptrdiff_t k = 1 - reach; k <= reach; ++k)
        sum += weights[k + reach - 1] = weightAt(table, std::abs(part - double(k)) * crossingsPerFrame);
    for (std::ptrdiff_t i = 0; i < 2 * reach; ++i)
        weights[i] /= sum;
}

// The most weights kept for every moment's place between two input frames, which repeat with the
// rates' greatest common divisor; for rates with more places the weights are worked out at each frame.
constexpr std::size_t mostKeptWeights = std::size_t(1) << 20;

// Writes `outFrames` frames at `to` of the `frames` input frames at `from` to `out`, 16-bit little-endian.
template <unsigned channels, typename Input>
void resample(Input input, std::size_t frames, std::uint32_t from, std::uint32_t to,
              std::size_t outFrames, char* out)
{
    const auto& table = kernel();
    const double crossingsPerFrame = passBand * std::min(1.0, double(to) / from);
    const auto reach = std::ptrdiff_t(std::ceil(lobes / crossingsPerFrame)); // input frames to each side
    const auto taps = std::size_t(2 * reach);
    const std::uint32_t placeStep = std::gcd(from, to);
    const std::size_t places = to / placeStep;
    const bool kept = places * taps <= mostKeptWeights;
    std::vector<double> weights(kept ? places * taps : taps);
    if (kept)
        for (std::size_t place = 0; place < places; ++place)
            fillWeights(table, double(place * placeStep) / to, crossingsPerFrame, reach, &weights[place * taps]);
    const auto last = std::ptrdiff_t(frames) - 1;
    for (std::size_t j = 0; j < outFrames; ++j) {
        // Output frame j lies j * from / to input frames in, counted exactly.
        const std::uint64_t moment = std::uint64_t(j) * from;
        const auto whole = std::ptrdiff_t(moment / to);
        const auto within = std::uint32_t(moment % to);
        const double* w = weights.data();
        if (kept)
            w += std::size_t(within / placeStep) * taps;
        else
            fillWeights(table, double(within) / to, crossingsPerFrame, reach, weights.data());
        double sums[channels] = {};
        const std::ptrdiff_t first = whole + 1 - reach;
        if (first >= 0 && whole + reach <= last) {
            const std::size_t at = std::size_t(first) * channels;
            for (unsigned c = 0; c < channels; ++c) {
                double sum = 0;
                for (std::size_t t = 0; t < taps; ++t)
                    sum += w[t] * input.at(at + t * channels + c);
                sums[c] = sum;
            }
        } else {
            // Near the ends the first and last frames stand for those beyond them.
            for (std::size_t t = 0; t < taps; ++t) {
                const auto frame = std::size_t(std::clamp(first + std::ptrdiff_t(t), std::ptrdiff_t(0), last));
                for (unsigned c = 0; c < channels; ++c)
                    sums[c] += w[t] * input.at(frame * channels + c);
            }
        }
        for (unsigned c = 0; c < channels; ++c) {
            const long value = std::clamp(std::lround(sums[c]), -32768L, 32767L);
            *out++ = char(value & 0xFF);
            *out++ = char((value >> 8) & 0xFF);
        }
    }
}

} // namespace

std::vector<char> plainWavAtRate(std::vector<char> wav, std::uint32_t rate)
{
    const char* fmt = wav.data() + 20;
    const PcmFormat format{readLe16(fmt + 2), readLe32(fmt + 4), readLe16(fmt + 14)};
    if (format.rate == rate)
        return wav;
    const std::size_t frames = (wav.size() - wavHeaderBytes) / format.blockAlign();
    const std::size_t outFrames =
        std::max<std::size_t>(1, std::size_t((std::uint64_t(frames) * rate + format.rate / 2) / format.rate));
    const PcmFormat result{format.channels, rate, 16};
    const std::size_t sampleBytes = outFrames * result.blockAlign();
    std::vector<char> out;
    out.reserve(wavHeaderBytes + sampleBytes);
    appendWavHeader(out, result, std::uint32_t(sampleBytes));
    out.resize(wavHeaderBytes + sampleBytes);
    const char* samples = wav.data() + wavHeaderBytes;
    char* to = out.data() + wavHeaderBytes;
    const bool stereo = format.channels == 2;
    if (format.bits == 8 && stereo)
        resample<2>(Samples8{samples}, frames, format.rate, rate, outFrames, to);
    else if (format.bits == 8)
        resample<1>(Samples8{samples}, frames, format.rate, rate, outFrames, to);
    else if (stereo)
        resample<2>(Samples16{samples}, frames, format.rate, rate, outFrames, to);
    else
        resample<1>(Samples16{samples}, frames, format.rate, rate, outFrames, to);
    return out;
}

} // namespace platform
