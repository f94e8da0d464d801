// picture_header.cpp -- reading the stated size from JPEG, PNG, GIF, BMP and PNM headers.
#include "pictures/picture_header.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// A bounds-checked view of the file's first bytes; every read past the end fails.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool startsWith(const char* magic) const
    {
        const std::size_t n = std::strlen(magic);
        return size_ >= n && std::memcmp(data_, magic, n) == 0;
    }
    bool has(std::size_t at, std::size_t count) const { return at <= size_ && count <= size_ - at; }
    std::uint8_t byte(std::size_t at) const { return data_[at]; }
    std::int64_t bigEndian(std::size_t at, int count) const
    {
        std::int64_t v = 0;
        for (int i = 0; i < count; ++i)
            v = (v << 8) | data_[at + std::size_t(i)];
        return v;
    }
    std::int64_t littleEndian(std::size_t at, int count) const
    {
        std::int64_t v = 0;
        for (int i = count - 1; i >= 0; --i)
            v = (v << 8) | data_[at + std::size_t(i)];
        return v;
    }
    std::size_t size() const { return size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

using Header = std::optional<PictureHeader>;

bool isBlank(std::uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

Header headerOf(PictureFormat format, std::int64_t width, std::int64_t height)
{
    return PictureHeader{format, width, height};
}

// Skips a scan's entropy-coded data: past every stuffed zero, restart marker and fill byte, to the
// next marker or the end of the file.
std::size_t pastScanData(const Bytes& b, std::size_t at)
{
    while (b.has(at, 2)) {
        if (b.byte(at) != 0xFF) {
            ++at;
            continue;
        }
        const std::uint8_t next = b.byte(at + 1);
        if (next == 0x00 || (next >= 0xD0 && next <= 0xD7))
            at += 2;
        else if (next == 0xFF)
            ++at;
        else
            return at;
    }
    return b.size();
}

// Which coefficients of each component the scans so far have sent at full precision, one bit per
// coefficient; a file that has them all is whole even without its end marker.
class ScanCoverage {
public:
    void frame(const Bytes& b, std::size_t at, bool progressive)
    {
        progressive_ = progressive;
        if (!b.has(at + 7, 1))
            return;
        const std::size_t count = b.byte(at + 7);
        for (std::size_t i = 0; i < count && b.has(at + 8 + 3 * i, 1); ++i)
            components_[ids_++ % 256] = b.byte(at + 8 + 3 * i);
    }
    // A scan header at `at` (its length first): its components, then Ss, Se and Ah/Al.
    bool scan(const Bytes& b, std::size_t at)
    {
        if (!b.has(at + 2, 1))
            return false;
        const std::size_t count = b.byte(at + 2);
        const std::size_t tail = at + 3 + 2 * count;
        if (!b.has(tail, 3))
            return false;
        std::uint64_t bits = ~std::uint64_t(0);
        if (progressive_) {
            const int first = b.byte(tail), last = b.byte(tail + 1), low = b.byte(tail + 2) & 0x0F;
            bits = 0;
            if (low == 0)
                for (int k = first; k <= last && k < 64; ++k)
                    bits |= std::uint64_t(1) << k;
        }
        for (std::size_t i = 0; i < count; ++i)
            sent_[b.byte(at + 3 + 2 * i)] |= bits;
        ++scans_;
        return true;
    }
    bool anyScan() const { return scans_ > 0; }
    bool complete() const
    {
        if (ids_ == 0)
            return false;
        for (std::size_t i = 0; i < ids_ && i < 256; ++i)
            if (sent_[components_[i]] != ~std::uint64_t(0))
                return false;
        return true;
    }

private:
    bool progressive_ = false;
    std::uint8_t components_[256] = {};
    std::size_t ids_ = 0;
    std::uint64_t sent_[256] = {};
    int scans_ = 0;
};

// Walks the segments and scans to the end marker, taking the size from the frame header on the way.
// The decoder would show a file cut short as a half-grey picture, so one without its end marker is
// taken only when its scans have sent every coefficient of every component (the decoder then still
// refuses one cut inside its last scan's data). Inside scan data a 0xFF byte is always followed by
// 0x00, a fill byte or a restart marker.
Header readJpeg(const Bytes& b)
{
    Header frame;
    ScanCoverage coverage;
    std::size_t at = 2;
    auto atEnd = [&]() -> Header {
        if (frame && coverage.complete())
            return frame;
        return std::nullopt;
    };
    for (;;) {
        if (!b.has(at, 1))
            return atEnd();
        if (b.byte(at) != 0xFF)
            return std::nullopt;
        while (b.has(at, 1) && b.byte(at) == 0xFF)
            ++at;
        if (!b.has(at, 1))
            return atEnd();
        const std::uint8_t marker = b.byte(at++);
        const bool standalone = marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
        if (standalone)
            continue;
        if (marker == 0xD9)
            return frame && coverage.anyScan() ? frame : std::nullopt;
        // A second start or a byte-stuffing zero among the segments: not a picture.
        if (marker == 0x00 || marker == 0xD8)
            return std::nullopt;
        if (!b.has(at, 2))
            return atEnd();
        const std::int64_t length = b.bigEndian(at, 2);
        if (length < 2)
            return std::nullopt;
        const bool isFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame && !frame) {
            if (length < 8 || !b.has(at, 7))
                return std::nullopt;
            frame = headerOf(PictureFormat::jpeg, b.bigEndian(at + 5, 2), b.bigEndian(at + 3, 2));
            const bool progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            coverage.frame(b, at, progressive);
        }
        if (marker == 0xDA) {
            if (!frame || !coverage.scan(b, at))
                return std::nullopt;
            at = pastScanData(b, at + std::size_t(length));
            continue;
        }
        at += std::size_t(length);
    }
}

Header readPng(const Bytes& b)
{
    if (!b.has(8, 16) || b.bigEndian(8, 4) != 13)
        return std::nullopt;
    const char type[4] = {char(b.byte(12)), char(b.byte(13)), char(b.byte(14)), char(b.byte(15))};
    if (std::memcmp(type, "IHDR", 4) != 0)
        return std::nullopt;
    return headerOf(PictureFormat::png, b.bigEndian(16, 4), b.bigEndian(20, 4));
}

// Sub-blocks up to the empty one that ends them; false when the file stops first.
bool skipSubBlocks(const Bytes& b, std::size_t& at)
{
    for (;;) {
        if (!b.has(at, 1))
            return false;
        const std::size_t blockSize = b.byte(at++);
        if (blockSize == 0)
            return true;
        at += blockSize;
    }
}

// The decoder makes a surface of the first image's size (the logical screen must be sane too) and
// shows a file cut short inside that image's data as a picture with a hole, so such a file is refused.
Header readGif(const Bytes& b)
{
    if (!b.has(6, 7))
        return std::nullopt;
    const std::int64_t screenW = b.littleEndian(6, 2), screenH = b.littleEndian(8, 2);
    const std::uint8_t flags = b.byte(10);
    std::size_t at = 13;
    if (flags & 0x80)
        at += std::size_t(3) << ((flags & 0x07) + 1);
    for (;;) {
        if (!b.has(at, 1))
            return std::nullopt;
        const std::uint8_t introducer = b.byte(at++);
        if (introducer == 0x2C) {
            if (!b.has(at, 9))
                return std::nullopt;
            const std::int64_t w = b.littleEndian(at + 4, 2), h = b.littleEndian(at + 6, 2);
            const std::uint8_t imageFlags = b.byte(at + 8);
            at += 9;
            if (imageFlags & 0x80)
                at += std::size_t(3) << ((imageFlags & 0x07) + 1);
            ++at; // the smallest code size, then the picture's data
            if (!skipSubBlocks(b, at))
                return std::nullopt;
            return headerOf(PictureFormat::gif, std::max(w, screenW), std::max(h, screenH));
        }
        // Anything but an extension before the first image is not a picture we trust.
        if (introducer != 0x21)
            return std::nullopt;
        ++at; // the extension's label
        if (!skipSubBlocks(b, at))
            return std::nullopt;
    }
}

Header readBmp(const Bytes& b)
{
    if (!b.has(14, 4))
        return std::nullopt;
    const std::int64_t infoSize = b.littleEndian(14, 4);
    if (infoSize == 12) {
        if (!b.has(18, 4))
            return std::nullopt;
        return headerOf(PictureFormat::bmp, b.littleEndian(18, 2), b.littleEndian(20, 2));
    }
    if (infoSize < 16 || !b.has(18, 8))
        return std::nullopt;
    const std::int64_t width = std::int32_t(std::uint32_t(b.littleEndian(18, 4)));
    const std::int64_t height = std::int32_t(std::uint32_t(b.littleEndian(22, 4)));
    // A negative height is a picture stored top row first.
    return headerOf(PictureFormat::bmp, width, height < 0 ? -height : height);
}

// PNM: "P1".."P6", then width and height in decimal, with blanks and # comments between.
Header readPnm(const Bytes& b)
{
    std::size_t at = 2;
    auto number = [&](std::int64_t& value) {
        for (;;) {
            while (b.has(at, 1) && isBlank(b.byte(at)))
                ++at;
            if (!b.has(at, 1) || b.byte(at) != '#')
                break;
            while (b.has(at, 1) && b.byte(at) != '\n' && b.byte(at) != '\r')
                ++at;
        }
        int digits = 0;
        value = 0;
        while (b.has(at, 1) && b.byte(at) >= '0' && b.byte(at) <= '9') {
            if (++digits > 12)
                return false;
            value = value * 10 + (b.byte(at++) - '0');
        }
        return digits > 0;
    };
    std::int64_t width = 0, height = 0;
    if (!number(width) || !number(height))
        return std::nullopt;
    return headerOf(PictureFormat::pnm, width, height);
}

} // namespace

std::optional<PictureHeader> readPictureHeader(const std::uint8_t* bytes, std::size_t size)
{
    const Bytes b(bytes, size);
    if (b.startsWith("\xFF\xD8"))
        return readJpeg(b);
    if (b.startsWith("\x89PNG\r\n\x1A\n"))
        return readPng(b);
    if (b.startsWith("GIF87a") || b.startsWith("GIF89a"))
        return readGif(b);
    if (b.startsWith("BM"))
        return readBmp(b);
    if (size >= 2 && b.byte(0) == 'P' && b.byte(1) >= '1' && b.byte(1) <= '6')
        return readPnm(b);
    return std::nullopt;
}

bool pictureSizeAllowed(std::int64_t width, std::int64_t height)
{
    return width >= 1 && height >= 1 && width <= maxPictureSide && height <= maxPictureSide
        && width * height <= maxPicturePixels;
}

} // namespace platform
