// screenshot.h -- what an X display shows, read back as pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace support {

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // three bytes a pixel, top row first

    // The pixel at (x, y) as 0xRRGGBB.
    std::uint32_t at(int x, int y) const;
};

// Parses a binary PPM (P6, maxval 255 or 65535); nothing for anything else.
std::optional<Screenshot> parsePpm(const std::string& bytes);

// The whole root window of the display (`import -window root`), or nothing when it failed.
std::optional<Screenshot> takeScreenshot(const std::string& display);

} // namespace support
