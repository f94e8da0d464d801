// image_store.cpp -- handing out picture handles, -2 downwards, none given twice in a run.
#include "image_store.h"

#include <limits>
#include <utility>

namespace platform {

ImageHandle ImageStore::add(Image image)
{
    // Past the lowest 32-bit handle there is no fresh one left to give: refuse rather than reuse.
    if (exhausted_)
        return invalidHandle;
    const ImageHandle handle = next_;
    if (next_ == std::numeric_limits<ImageHandle>::min())
        exhausted_ = true;
    else
        --next_;
    images_.emplace(handle, std::move(image));
    return handle;
}

Image* ImageStore::find(ImageHandle handle)
{
    auto it = images_.find(handle);
    return it == images_.end() ? nullptr : &it->second;
}

const Image* ImageStore::find(ImageHandle handle) const
{
    auto it = images_.find(handle);
    return it == images_.end() ? nullptr : &it->second;
}

bool ImageStore::release(ImageHandle handle)
{
    return images_.erase(handle) == 1;
}

} // namespace platform
