// picture_draw.cpp -- drawing a picture over the screen: nearest-pixel scaling and alpha blending.
#include "picture_draw.h"

#include <cstdint>
#include <vector>

namespace platform {
namespace {

bool wellFormed(const Image& image)
{
    return image.width > 0 && image.height > 0
        && image.pixels.size() == std::size_t(image.width) * std::size_t(image.height);
}

std::uint32_t mix(std::uint32_t s, std::uint32_t d, std::uint32_t a)
{
    return (s * a + d * (255u - a) + 127u) / 255u;
}

} // namespace

Pixel blendOver(Pixel screenPixel, Pixel picturePixel)
{
    const std::uint32_t a = picturePixel >> 24;
    if (a == 255u)
        return picturePixel;
    if (a == 0u)
        return screenPixel;
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        out |= mix((picturePixel >> shift) & 0xFFu, (screenPixel >> shift) & 0xFFu, a) << shift;
    // Alpha as in laying one sheet over another: a + d * (255 - a) / 255, so 255 wherever the screen was opaque.
    const std::uint32_t d = screenPixel >> 24;
    const std::uint32_t alpha = a + (d * (255u - a) + 127u) / 255u;
    return out | (alpha << 24);
}

void drawPictureOver(Image& screen, const Image& picture)
{
    if (!wellFormed(screen) || !wellFormed(picture))
        return;
    const int dstW = screen.width, dstH = screen.height;
    const int srcW = picture.width, srcH = picture.height;
    // Which picture column feeds each screen column, worked out once per draw.
    std::vector<int> sourceX(std::size_t(dstW), 0);
    for (int dx = 0; dx < dstW; ++dx)
        sourceX[std::size_t(dx)] = int(std::int64_t(dx) * srcW / dstW);
    for (int dy = 0; dy < dstH; ++dy) {
        const int sy = int(std::int64_t(dy) * srcH / dstH);
        const Pixel* src = picture.pixels.data() + std::size_t(sy) * std::size_t(srcW);
        Pixel* dst = &screen.at(0, dy);
        for (int dx = 0; dx < dstW; ++dx)
            dst[dx] = blendOver(dst[dx], src[sourceX[std::size_t(dx)]]);
    }
}

} // namespace platform
