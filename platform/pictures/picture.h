// picture.h -- a loaded picture as the draw sees it: the pixels a draw samples, held whole or as a
// patch, the rectangle where they differ from a picture already loaded.
#pragma once

#include "screen/image.h"

#include <memory>
#include <vector>

namespace platform {

// Which source pixel a draw takes for destination pixel `to` when `fromSize` pixels cover `toSize`,
// nearest pixel: the picture's first and last pixels land on the screen's first and last.
inline int nearestSource(int to, int toSize, int fromSize)
{
    return int(std::int64_t(to) * fromSize / toSize);
}

// How many pixels of a side of `fileSize` a draw over `drawnSize` pixels samples: all of them up to
// the drawn size, beyond it only the ones nearest-pixel sampling picks.
inline int sampledSide(int fileSize, int drawnSize)
{
    return fileSize > drawnSize ? drawnSize : fileSize;
}

// Sampled pixel `sample` of a side of `fileSize` drawn over `drawnSize`: the file's pixel it stands for.
inline int filePixelOfSample(int sample, int fileSize, int drawnSize)
{
    return fileSize > drawnSize ? nearestSource(sample, drawnSize, fileSize) : sample;
}

// For each pixel a draw over `drawnSize` samples of a side of `fileSize`, the file's pixel it stands
// for, in rising order: every pixel up to the drawn size, beyond it the ones the draw picks.
std::vector<int> sampleSources(int fileSize, int drawnSize);

class Picture {
public:
    Picture() = default;
    // A picture that holds its whole pixels. Its file stated fileWidth x fileHeight; `sampled` holds
    // the pixels the draw samples, which for a picture larger than the screen are fewer.
    Picture(Image sampled, int fileWidth, int fileHeight);

    int width() const { return whole_ ? whole_->width : 0; }
    int height() const { return whole_ ? whole_->height : 0; }
    int fileWidth() const { return fileWidth_; }
    int fileHeight() const { return fileHeight_; }
    Pixel at(int x, int y) const;

    // The whole pixels this picture is drawn from, shared with the pictures patched over them.
    const std::shared_ptr<const Image>& whole() const { return whole_; }
    // Where this picture's own pixels stand over whole(); empty for a picture that holds its whole.
    const Rect& patch() const { return patch_; }
    const std::vector<Pixel>& patchPixels() const { return patchPixels_; }
    // Whether whole() is this picture's own, not another's it is patched over.
    bool ownsWhole() const { return patch_.width == 0 && ownsWhole_; }

    // All of the sampled pixels in one plain image.
    Image toImage() const;
    // Bytes of pixels this picture alone holds.
    std::size_t bytesHeld() const;

    // The same picture as a patch, the rectangle where it differs, over whichever of `others` (same
    // size) it differs from least, when that takes at most half its pixels; otherwise unchanged. Only
    // a picture that owns its whole is patched.
    Picture patchedOver(const std::vector<std::shared_ptr<const Image>>& others) const;

private:
    std::shared_ptr<const Image> whole_;
    bool ownsWhole_ = true;
    Rect patch_;
    std::vector<Pixel> patchPixels_; // patch_.width * patch_.height, top row first
    int fileWidth_ = 0, fileHeight_ = 0;
};

// The smallest rectangle holding every pixel where two images of one size differ; empty when none.
Rect differingRect(const Image& a, const Image& b);

} // namespace platform
