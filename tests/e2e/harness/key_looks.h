// key_looks.h -- telling which key the screen shows pressed, by the colours inside the key zones.
//
// The nine keyboard pictures of data/ are decoded here, independently of the game, and each is
// summed up by the mean colour of every key zone. A frame is then the picture whose means it lies
// nearest to, or none when it is far from all of them (a black screen, the help page).
#pragma once

#include "frame.h"
#include "key_zones.h"

#include <array>
#include <optional>
#include <string>

namespace e2e {

// The nine pictures in the game's loading order, and the note code each one shows.
constexpr std::array<const char*, 9> pictureFiles{
    "_00.jpg", "_c1.jpg", "_d1.jpg", "_e1.jpg", "_f1.jpg", "_g1.jpg", "_a1.jpg", "_b1.jpg", "_c2.jpg"};
constexpr std::array<const char*, 9> pictureCodes{"00", "C1", "D1", "E1", "F1", "G1", "A1", "B1", "C2"};

// Mean red, green and blue inside each key zone.
struct ZoneMeans {
    std::array<std::array<double, 3>, 8> rgb{};
};

// A decoded picture: 0xRRGGBB pixels, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;
};

// Decodes a JPEG file; nullopt when it is missing or broken.
std::optional<Picture> decodeJpeg(const std::string& path);

// The zone means of a picture drawn over the whole 640 x 480 screen image (scaled, nearest pixel,
// when it has another size).
ZoneMeans zoneMeans(const Picture& picture);

// The zone means of a frame whose screen image has its top-left corner at `origin`.
// nullopt when the frame does not hold every zone.
std::optional<ZoneMeans> zoneMeans(const Frame& frame, Point origin);

class KeyLooks {
public:
    // Reads the nine pictures of the folder; nullopt (and a reason) when one is missing or broken.
    static std::optional<KeyLooks> load(const std::string& dataFolder, std::string* why = nullptr);

    // The code of the picture the frame shows ("00" for no key pressed, "C1" .. "C2"),
    // or "" when the frame shows none of them.
    std::string shown(const Frame& frame, Point origin) const;
    std::string shown(const ZoneMeans& means) const;

private:
    std::array<ZoneMeans, 9> means_;
    double acceptance_ = 0; // largest distance still taken as that picture
};

double distance(const ZoneMeans& a, const ZoneMeans& b);

} // namespace e2e
