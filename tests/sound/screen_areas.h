// screen_areas.h -- where the game hears clicks and where it prints, in screen pixels.
#pragma once

#include <string>

namespace soundtest {

// Inclusive pixel bounds.
struct Area {
    int left;
    int top;
    int right;
    int bottom;
};

struct KeyZone {
    const char* note; // the note code in lower case, as the files are named
    Area area;
};

// The click rectangle of each key, C1 first; all share rows 343 to 454.
constexpr KeyZone keyZones[] = {
    {"c1", {116, 343, 155, 454}}, {"d1", {167, 343, 211, 454}}, {"e1", {220, 343, 268, 454}},
    {"f1", {276, 343, 325, 454}}, {"g1", {332, 343, 382, 454}}, {"a1", {389, 343, 439, 454}},
    {"b1", {448, 343, 489, 454}}, {"c2", {501, 343, 541, 454}},
};

// The help hint at row 1, columns 68 to 75, and the messages of rows 12 to 14 in the middle.
constexpr Area printingAreas[] = {{536, 0, 599, 15}, {224, 176, 456, 239}};

} // namespace soundtest
