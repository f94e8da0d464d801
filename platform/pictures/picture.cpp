// picture.cpp -- a picture held whole or as a patch, the rectangle where it differs from another.
#include "pictures/picture.h"

#include <algorithm>
#include <utility>

namespace platform {

// Builds pictures from sampled pixels and can re-express one as a patch over another's whole.
// patchedOver picks the base by measuring differingRect against each candidate, then shares that
// whole and copies only the rectangle; at and toImage put the two layers back together.
std::vector<int> sampleSources(int fileSize, int drawnSize)
{
    std::vector<int> samples(std::size_t(sampledSide(fileSize, drawnSize)));
    // A side of 10 drawn over 4 gives 0, 2, 5, 7; a side of 3 over 4 gives 0, 1, 2.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = filePixelOfSample(int(i), fileSize, drawnSize);
    return samples;
}

Picture::Picture(Image sampled, int fileWidth, int fileHeight)
    : whole_(std::make_shared<const Image>(std::move(sampled))), fileWidth_(fileWidth), fileHeight_(fileHeight)
{
}

Pixel Picture::at(int x, int y) const
{
    if (patch_.contains(x, y))
        return patchPixels_[std::size_t(y - patch_.y) * std::size_t(patch_.width) + std::size_t(x - patch_.x)];
    return whole_->at(x, y);
}

Image Picture::toImage() const
{
    // Reading through at merges the patch in, so the result shares no pixels.
    Image image(width(), height());
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.at(x, y) = at(x, y);
    return image;
}

std::size_t Picture::bytesHeld() const
{
    // A borrowed whole counts as nothing here.
    const std::size_t own = ownsWhole_ && whole_ ? whole_->pixels.size() : 0;
    return (own + patchPixels_.size()) * sizeof(Pixel);
}

// Walks both images by a's size, so b must have the same one.
Rect differingRect(const Image& a, const Image& b)
{
    int left = a.width, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < a.height; ++y) {
        const Pixel* rowA = a.row(y);
        const Pixel* rowB = b.row(y);
        int first = 0;
        while (first < a.width && rowA[first] == rowB[first])
            ++first;
        if (first == a.width)
            continue;
        int last = a.width - 1;
        // Needs no bound: the row is known to differ at first, so the scan stops there at the
        // latest.
        while (rowA[last] == rowB[last])
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
        if (top < 0)
            top = y;
        bottom = y;
    }
    if (top < 0)
        return {};
    // Differences in columns 3 to 7 give a width of 5.
    return {left, top, right - left + 1, bottom - top + 1};
}

Picture Picture::patchedOver(const std::vector<std::shared_ptr<const Image>>& others) const
{
    // A patch's whole_ lacks its own pixels, so comparing it would measure the wrong picture.
    if (!ownsWhole() || !whole_)
        return *this;
    const Image& mine = *whole_;
    const std::size_t area = mine.pixels.size();
    const std::shared_ptr<const Image>* best = nullptr;
    Rect bestRect;
    // For 100 pixels this starts at 51, so a rectangle of 50 still passes the strict comparison
    // below.
    std::size_t bestArea = area / 2 + 1; // only a patch of at most half the picture is worth it
    for (const auto& other : others) {
        if (!other || other == whole_ || other->width != mine.width || other->height != mine.height)
            continue;
        const Rect rect = differingRect(mine, *other);
        const std::size_t rectArea = std::size_t(rect.width) * std::size_t(rect.height);
        // On a tie the earlier candidate stays. An identical picture gives area 0 and a patch
        // without pixels.
        if (rectArea < bestArea) {
            best = &other;
            bestRect = rect;
            bestArea = rectArea;
        }
    }
    if (best == nullptr)
        return *this;
    Picture patched;
    patched.whole_ = *best;
    // With an empty patch, this flag alone tells that the whole is borrowed.
    patched.ownsWhole_ = false;
    patched.patch_ = bestRect;
    patched.fileWidth_ = fileWidth_;
    patched.fileHeight_ = fileHeight_;
    patched.patchPixels_.reserve(bestArea);
    for (int y = bestRect.y; y < bestRect.y + bestRect.height; ++y)
        patched.patchPixels_.insert(patched.patchPixels_.end(), mine.row(y) + bestRect.x, mine.row(y) + bestRect.x + bestRect.width);
    return patched;
}

} // namespace platform
