// key_zones.h -- where the eight on-screen keys hear a click, as a player outside the game sees them:
// the tests' own zones, and the points the harness clicks.
#pragma once

#include "screen_areas.h"

#include <string>

namespace e2e {

using support::keyBottom;
using support::KeyZone;
using support::keyTop;
using support::keyZones;

// A point of the screen image or of the display.
struct Point {
    int x = 0;
    int y = 0;
};

inline Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }

// The middle of a key's zone, in screen-image pixels.
inline Point zoneCentre(const KeyZone& zone)
{
    return {(zone.area.left + zone.area.right) / 2, (zone.area.top + zone.area.bottom) / 2};
}

// The zone of a note code ("C1" .. "C2"); nullptr for anything else.
inline const KeyZone* zoneOf(const std::string& code)
{
    for (const auto& zone : keyZones)
        if (code == zone.code) return &zone;
    return nullptr;
}

} // namespace e2e
