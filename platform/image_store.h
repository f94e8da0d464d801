// image_store.h -- the pictures the platform holds and the handles the game knows them by.
#pragma once

#include "image.h"
#include "platform.h"

#include <map>

namespace platform {

class ImageStore {
public:
    // Keeps the image and gives it a new handle, -2 for the first, then -3, -4 ...; a handle is never
    // given twice, so once they run out (after -2147483648) it keeps nothing and gives -1.
    ImageHandle add(Image image);
    // The image of a live handle, or nullptr.
    Image* find(ImageHandle handle);
    const Image* find(ImageHandle handle) const;
    // Forgets the image; false for a handle that is not live.
    bool release(ImageHandle handle);
    std::size_t size() const { return images_.size(); }

private:
    std::map<ImageHandle, Image> images_;
    ImageHandle next_ = -2;
    bool exhausted_ = false;
};

} // namespace platform
