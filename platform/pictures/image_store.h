// image_store.h -- the screen images and pictures the platform holds and the handles the game knows them by.
#pragma once

#include "screen/image.h"
#include "pictures/picture.h"
#include "platform.h"

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

class ImageStore {
public:
    // Keeps the image (a screen image) or the picture and gives it a new handle, -2 for the first,
    // then -3, -4 ...; a handle is never given twice, so once they run out (after -2147483648) it
    // keeps nothing and gives -1.
    ImageHandle add(Image image);
    ImageHandle add(Picture picture);
    // The plain image of a live handle, or nullptr (also for a picture: see plainImage).
    Image* find(ImageHandle handle);
    const Image* find(ImageHandle handle) const;
    // The picture of a live handle, or nullptr.
    const Picture* findPicture(ImageHandle handle) const;
    // The size a live handle's image or picture file has, or nothing.
    std::optional<std::pair<int, int>> sizeOf(ImageHandle handle) const;
    // The plain image of a live handle; a picture is turned into one first, so that drawing and
    // printing on it leave the pictures it shares pixels with as they were.
    Image* plainImage(ImageHandle handle);
    // The whole pixels of every picture held, for a new picture to be patched over.
    std::vector<std::shared_ptr<const Image>> pictureWholes() const;
    // Forgets the image or picture; false for a handle that is not live. Pixels another picture
    // still draws from stay with that picture.
    bool release(ImageHandle handle);
    std::size_t size() const { return images_.size(); }

private:
    using Entry = std::variant<Image, Picture>;
    ImageHandle add(Entry entry);

    std::map<ImageHandle, Entry> images_;
    ImageHandle next_ = -2;
    bool exhausted_ = false;
};

} // namespace platform
