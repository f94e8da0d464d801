// font.cpp -- painting one glyph cell; the glyph table itself is generated from the console font.
#include "screen/font.h"

namespace platform {

void paintGlyph(Image& target, int x, int y, unsigned char byte, Pixel foreground, Pixel background)
{
    const std::uint8_t* rows = glyphRows(byte);
    for (int r = 0; r < glyphHeight; ++r) {
        const int py = y + r;
        if (py < 0 || py >= target.height)
            continue;
        for (int c = 0; c < glyphWidth; ++c) {
            const int px = x + c;
            if (px < 0 || px >= target.width)
                continue;
            const bool ink = (rows[r] >> (7 - c)) & 1;
            target.at(px, py) = ink ? foreground : background;
        }
    }
}

} // namespace platform
