// flood.h -- floods of synthetic input through the X server's XTest extension, as fast as it takes them.
#pragma once

#include "frame.h"
#include "key_zones.h"

#include <string>
#include <vector>

namespace e2e {

// Moves the pointer `count` times, criss-crossing the rectangle (display pixels) without a button.
// False when the server has no XTest.
bool floodPointer(Display* display, int count, Point topLeft, Point bottomRight);

// Presses and releases the keys (X key symbol names, such as "a" or "space") in turn, `count`
// presses in all. False when the server has no XTest or a name is unknown.
bool floodKeys(Display* display, int count, const std::vector<std::string>& keys);

} // namespace e2e
