// screenshot.cpp -- grabbing the root window through ImageMagick's import and reading the PPM.
#include "screenshot.h"

#include "process.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace support {

// Captures a display's root window by running import into a temporary folder, and decodes the PPM
// it writes. takeScreenshot hands the file's bytes to parsePpm, which yields three eight-bit
// samples a pixel, row after row. at() packs one pixel as 0xRRGGBB, so 255, 128, 0 gives 0xFF8000;
// it does not check that x and y lie inside the picture.
std::uint32_t Screenshot::at(int x, int y) const
{
    const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
    return std::uint32_t(rgb[i]) << 16 | std::uint32_t(rgb[i + 1]) << 8 | rgb[i + 2];
}

std::optional<Screenshot> parsePpm(const std::string& bytes)
{
    std::size_t at = 0;
    // The header: magic, width, height, maxval, each after blanks and # comments.
    auto field = [&]() -> std::string {
        for (;;) {
            while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at])))
                ++at;
            if (at < bytes.size() && bytes[at] == '#') {
                while (at < bytes.size() && bytes[at] != '\n')
                    ++at;
                continue;
            }
            break;
        }
        // Stops on the blank after the field without taking it. At the end of the bytes the field
        // is empty, and std::stoi throws on that.
        const std::size_t start = at;
        while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at])))
            ++at;
        return bytes.substr(start, at - start);
    };
    if (field() != "P6")
        return std::nullopt;
    Screenshot shot;
    int maxval = 0;
    try {
        shot.width = std::stoi(field());
        shot.height = std::stoi(field());
        maxval = std::stoi(field());
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (maxval != 255 && maxval != 65535)
        return std::nullopt;
    ++at; // the one blank after maxval
    const std::size_t samples = std::size_t(shot.width) * std::size_t(shot.height) * 3;
    const std::size_t sampleBytes = maxval == 255 ? 1 : 2;
    // A 2 x 2 picture has 12 samples, so it needs 12 bytes after the header, or 24 at maxval
    // 65535.
    if (shot.width <= 0 || shot.height <= 0 || bytes.size() < at + samples * sampleBytes)
        return std::nullopt;
    shot.rgb.resize(samples);
    // Sixteen-bit samples are big-endian; their high byte is the eight-bit value.
    for (std::size_t i = 0; i < samples; ++i)
        shot.rgb[i] = std::uint8_t(bytes[at + i * sampleBytes]);
    return shot;
}

std::optional<Screenshot> takeScreenshot(const std::string& display)
{
    TempFolder folder;
    const std::string file = folder.file("root.ppm");
    Process grab({"import", "-display", display, "-window", "root", "-depth", "8", "ppm:" + file});
    // An empty result, from a timeout or a failed start, also differs from 0 and counts as
    // failure.
    if (grab.waitForExit(std::chrono::seconds(60)) != 0)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // Had the file not opened, the text would be empty and fail the P6 test.
    return parsePpm(bytes.str());
}

} // namespace support
