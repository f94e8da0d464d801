// picture.cpp -- keeping a picture whole or as the rectangle where it differs from another.
#include "pictures/picture.h"

#include <algorithm>
#include <utility>

namespace platform {

std::vector<int> keptSamples(int fileSize, int drawnSize)
{
    std::vector<int> samples(std::size_t(keptSide(fileSize, drawnSize)));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = fileSize > drawnSize ? nearestSource(int(i), drawnSize, fileSize) : int(i);
    return samples;
}

Picture::Picture(Image kept, int fileWidth, int fileHeight)
    : whole_(std::make_shared<const Image>(std::move(kept))), fileWidth_(fileWidth), fileHeight_(fileHeight)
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
    Image image(width(), height());
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.at(x, y) = at(x, y);
    return image;
}

std::size_t Picture::bytesHeld() const
{
    const std::size_t own = ownsWhole_ && whole_ ? whole_->pixels.size() : 0;
    return (own + patchPixels_.size()) * sizeof(Pixel);
}

PictureRect differingRect(const Image& a, const Image& b)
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
    return {left, top, right - left + 1, bottom - top + 1};
}

Picture Picture::keptAgainst(const std::vector<std::shared_ptr<const Image>>& others) const
{
    if (!keptWhole() || !whole_)
        return *this;
    const Image& mine = *whole_;
    const std::size_t area = mine.pixels.size();
    const std::shared_ptr<const Image>* best = nullptr;
    PictureRect bestRect;
    std::size_t bestArea = area / 2 + 1; // only a rectangle of at most half the picture is worth keeping
    for (const auto& other : others) {
        if (!other || other == whole_ || other->width != mine.width || other->height != mine.height)
            continue;
        const PictureRect rect = differingRect(mine, *other);
        const std::size_t rectArea = std::size_t(rect.width) * std::size_t(rect.height);
        if (rectArea < bestArea) {
            best = &other;
            bestRect = rect;
            bestArea = rectArea;
        }
    }
    if (best == nullptr)
        return *this;
    Picture compact;
    compact.whole_ = *best;
    compact.ownsWhole_ = false;
    compact.patch_ = bestRect;
    compact.fileWidth_ = fileWidth_;
    compact.fileHeight_ = fileHeight_;
    compact.patchPixels_.reserve(bestArea);
    for (int y = bestRect.y; y < bestRect.y + bestRect.height; ++y)
        compact.patchPixels_.insert(compact.patchPixels_.end(), mine.row(y) + bestRect.x, mine.row(y) + bestRect.x + bestRect.width);
    return compact;
}

} // namespace platform
