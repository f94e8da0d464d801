// picture_file.cpp -- reading a picture file and decoding it into the 0xAARRGGBB pixels a draw samples.
//
// The file is opened once and read whole, its header is checked for a sane size, and only then does
// a decoder see the bytes: JPEGs go to libjpeg, the other formats to SDL_image. A broken or hostile
// file gives nothing back, never a crash or an enormous allocation; running out of memory anywhere
// is a picture that failed to load.
#include "sdl/picture_file.h"

#include "services/file_bytes.h"
#include "pictures/picture_header.h"

#include <SDL.h>
#include <SDL_image.h>

#include <malloc.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace platform {
namespace {

// Far beyond any picture the game uses, and beyond the largest file a picture of the size limit needs.
constexpr std::size_t maxPictureFileBytes = std::size_t(256) * 1024 * 1024;

SDL_Surface* decode(PictureFormat format, SDL_RWops* source)
{
    switch (format) {
    case PictureFormat::jpeg: return nullptr; // decoded by decodeJpeg
    case PictureFormat::png: return IMG_LoadPNG_RW(source);
    case PictureFormat::gif: return IMG_LoadGIF_RW(source);
    case PictureFormat::bmp: return IMG_LoadBMP_RW(source);
    case PictureFormat::pnm: return IMG_LoadPNM_RW(source);
    }
    return nullptr;
}

Uint32 rawPixel(const Uint8* p, int bytesPerPixel)
{
    switch (bytesPerPixel) {
    case 1: return *p;
    case 2: {
        Uint16 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case 3:
        if (SDL_BYTEORDER == SDL_LIL_ENDIAN)
            return Uint32(p[0]) | Uint32(p[1]) << 8 | Uint32(p[2]) << 16;
        return Uint32(p[2]) | Uint32(p[1]) << 8 | Uint32(p[0]) << 16;
    default: {
        Uint32 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    }
}

// Any surface the decoders make, paletted or not, into the 0xAARRGGBB pixels a draw over
// drawnWidth x drawnHeight samples. A picture without an alpha channel comes out opaque; a
// colour-keyed one (a GIF's transparent colour) gets alpha 0 there.
std::optional<Picture> toPicture(SDL_Surface* surface, int drawnWidth, int drawnHeight)
{
    const SDL_PixelFormat* format = surface->format;
    const int bytesPerPixel = format->BytesPerPixel;
    if (bytesPerPixel < 1 || bytesPerPixel > 4 || (bytesPerPixel == 1 && !format->palette))
        return std::nullopt;
    const bool keyed = (surface->flags & SDL_SRCCOLORKEY) != 0;
    const std::vector<int> columns = sampleSources(surface->w, drawnWidth);
    const std::vector<int> rows = sampleSources(surface->h, drawnHeight);
    Image image(int(columns.size()), int(rows.size()));
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return std::nullopt;
    for (int y = 0; y < image.height; ++y) {
        const Uint8* row = static_cast<const Uint8*>(surface->pixels) + std::size_t(rows[std::size_t(y)]) * surface->pitch;
        for (int x = 0; x < image.width; ++x) {
            const Uint32 value = rawPixel(row + std::size_t(columns[std::size_t(x)]) * std::size_t(bytesPerPixel), bytesPerPixel);
            Uint8 r = 0, g = 0, b = 0, a = SDL_ALPHA_OPAQUE;
            if (format->palette) {
                // Looked up by hand: an index past a short palette is black, not a read beyond it.
                if (int(value) < format->palette->ncolors) {
                    const SDL_Color& c = format->palette->colors[value];
                    r = c.r, g = c.g, b = c.b;
                }
            } else {
                SDL_GetRGBA(value, const_cast<SDL_PixelFormat*>(format), &r, &g, &b, &a);
            }
            if (keyed && value == format->colorkey)
                a = SDL_ALPHA_TRANSPARENT;
            image.at(x, y) = packPixel(r, g, b, a);
        }
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    return Picture(std::move(image), surface->w, surface->h);
}

std::optional<Picture> decodePicture(const std::vector<std::uint8_t>& bytes, int drawnWidth, int drawnHeight,
    const DecodeAbandoned& abandoned)
{
    const auto header = readPictureHeader(bytes.data(), bytes.size());
    if (!header || !pictureSizeAllowed(header->width, header->height))
        return std::nullopt;
    if (header->format == PictureFormat::jpeg)
        return decodeJpeg(bytes.data(), bytes.size(), drawnWidth, drawnHeight, abandoned);
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!source)
        return std::nullopt;
    SDL_Surface* surface = decode(header->format, source);
    SDL_RWclose(source);
    if (!surface)
        return std::nullopt;
    std::optional<Picture> picture;
    try {
        if (pictureSizeAllowed(surface->w, surface->h))
            picture = toPicture(surface, drawnWidth, drawnHeight);
    } catch (const std::bad_alloc&) {
        picture.reset();
    }
    SDL_FreeSurface(surface);
    return picture;
}

} // namespace

std::optional<Picture> loadPictureFile(const std::string& path, int drawnWidth, int drawnHeight,
    const DecodeAbandoned& abandoned)
{
    std::optional<Picture> picture;
    bool large = false;
    try {
        const auto bytes = readRegularFile(path, maxPictureFileBytes);
        if (!bytes)
            return std::nullopt;
        large = bytes->size() > std::size_t(drawnWidth) * std::size_t(drawnHeight);
        picture = decodePicture(*bytes, drawnWidth, drawnHeight, abandoned);
    } catch (const std::bad_alloc&) {
        picture.reset();
    }
    // A large file and its decoding took far more memory than the picture keeps: once the file's
    // bytes are gone too, hand that back to the system rather than let it sit in the heap.
    if (large)
        malloc_trim(0);
    return picture;
}

} // namespace platform
