// image_store.cpp -- handing out picture handles, -2 downwards, none given twice in a run.
#include "pictures/image_store.h"

#include <limits>
#include <utility>

namespace platform {

// Holds plain images and pictures in one map, under handles that count down. The lookups return
// pointers into the map's entries, which other adds leave in place; they end when the handle is
// released, or when plainImage turns a picture into an image.
ImageHandle ImageStore::add(Entry entry)
{
    // Past the lowest 32-bit handle there is no fresh one left to give: refuse rather than reuse.
    if (exhausted_)
        return invalidHandle;
    const ImageHandle handle = next_;
    images_.emplace(handle, std::move(entry));
    // The lowest handle is still given out; stepping below it would overflow, so the flag is set
    // instead.
    if (next_ == std::numeric_limits<ImageHandle>::min())
        exhausted_ = true;
    else
        --next_;
    return handle;
}

ImageHandle ImageStore::add(Image image)
{
    // Wrapping in Entry picks the private overload; the bare image would call this one again.
    return add(Entry(std::move(image)));
}

ImageHandle ImageStore::add(Picture picture)
{
    return add(Entry(std::move(picture)));
}

Image* ImageStore::find(ImageHandle handle)
{
    auto it = images_.find(handle);
    return it == images_.end() ? nullptr : std::get_if<Image>(&it->second);
}

const Image* ImageStore::find(ImageHandle handle) const
{
    auto it = images_.find(handle);
    return it == images_.end() ? nullptr : std::get_if<Image>(&it->second);
}

const Picture* ImageStore::findPicture(ImageHandle handle) const
{
    auto it = images_.find(handle);
    return it == images_.end() ? nullptr : std::get_if<Picture>(&it->second);
}

std::optional<std::pair<int, int>> ImageStore::sizeOf(ImageHandle handle) const
{
    if (const Image* image = find(handle))
        return std::make_pair(image->width, image->height);
    // Answers with the size the file stated, which can exceed the sampled pixels held.
    if (const Picture* picture = findPicture(handle))
        return std::make_pair(picture->fileWidth(), picture->fileHeight());
    return std::nullopt;
}

Image* ImageStore::plainImage(ImageHandle handle)
{
    auto it = images_.find(handle);
    if (it == images_.end())
        return nullptr;
    // The assignment destroys the picture, so pointers from findPicture for this handle end here.
    if (const Picture* picture = std::get_if<Picture>(&it->second))
        it->second = picture->toImage();
    return std::get_if<Image>(&it->second);
}

std::vector<std::shared_ptr<const Image>> ImageStore::pictureWholes() const
{
    std::vector<std::shared_ptr<const Image>> wholes;
    for (const auto& [handle, entry] : images_)
        if (const Picture* picture = std::get_if<Picture>(&entry))
            if (picture->ownsWhole())
                wholes.push_back(picture->whole());
    return wholes;
}

bool ImageStore::release(ImageHandle handle)
{
    return images_.erase(handle) == 1;
}

} // namespace platform
