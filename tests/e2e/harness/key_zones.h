// key_zones.h -- where the eight on-screen keys hear a click, as a player outside the game sees them.
#pragma once

#include <array>
#include <string>

namespace e2e {

// A key answers a press whose x lies strictly between left and right and whose y lies strictly
// between zoneTop and zoneBottom, in screen-image pixels.
struct KeyZone {
    const char* code;
    int left;
    int right;
};

constexpr int zoneTop = 342;
constexpr int zoneBottom = 455;

constexpr std::array<KeyZone, 8> keyZones{{
    {"C1", 115, 156},
    {"D1", 166, 212},
    {"E1", 219, 269},
    {"F1", 275, 326},
    {"G1", 331, 383},
    {"A1", 388, 440},
    {"B1", 447, 490},
    {"C2", 500, 542},
}};

// A point of the screen image or of the display.
struct Point {
    int x = 0;
    int y = 0;
};

inline Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }

// The middle of a key's zone, in screen-image pixels.
inline Point zoneCentre(const KeyZone& zone) { return {(zone.left + zone.right) / 2, (zoneTop + zoneBottom) / 2}; }

// The zone of a note code ("C1" .. "C2"); nullptr for anything else.
inline const KeyZone* zoneOf(const std::string& code)
{
    for (const auto& zone : keyZones)
        if (code == zone.code) return &zone;
    return nullptr;
}

} // namespace e2e
