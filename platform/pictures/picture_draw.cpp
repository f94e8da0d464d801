// picture_draw.cpp -- drawing a picture over the screen: nearest-pixel scaling and alpha blending.
#include "pictures/picture_draw.h"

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

// One source row as the draw reads it: the whole row, and over part of it a picture's own pixels.
struct SourceRow {
    const Pixel* whole = nullptr;
    const Pixel* patch = nullptr; // stands for columns patchFrom .. patchTo - 1
    int patchFrom = 0, patchTo = 0;
};

template <typename RowOf>
void drawRows(Image& screen, int srcW, int srcH, RowOf rowOf)
{
    const int dstW = screen.width, dstH = screen.height;
    // Which picture column feeds each screen column, worked out once per draw.
    std::vector<int> sourceX(std::size_t(dstW), 0);
    for (int dx = 0; dx < dstW; ++dx)
        sourceX[std::size_t(dx)] = nearestSource(dx, dstW, srcW);
    for (int dy = 0; dy < dstH; ++dy) {
        const SourceRow src = rowOf(nearestSource(dy, dstH, srcH));
        Pixel* dst = &screen.at(0, dy);
        for (int dx = 0; dx < dstW; ++dx) {
            const int sx = sourceX[std::size_t(dx)];
            const Pixel p = sx >= src.patchFrom && sx < src.patchTo ? src.patch[sx - src.patchFrom] : src.whole[sx];
            dst[dx] = blendOver(dst[dx], p);
        }
    }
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
    drawRows(screen, picture.width, picture.height, [&](int sy) {
        return SourceRow{picture.row(sy)};
    });
}

void drawPictureOver(Image& screen, const Picture& picture)
{
    if (!picture.whole() || !wellFormed(screen) || !wellFormed(*picture.whole()))
        return;
    const Image& whole = *picture.whole();
    const Rect& patch = picture.patch();
    drawRows(screen, whole.width, whole.height, [&](int sy) {
        SourceRow row{whole.row(sy)};
        if (patch.width > 0 && sy >= patch.y && sy < patch.y + patch.height) {
            row.patch = picture.patchPixels().data() + std::size_t(sy - patch.y) * std::size_t(patch.width);
            row.patchFrom = patch.x;
            row.patchTo = patch.x + patch.width;
        }
        return row;
    });
}

} // namespace platform
