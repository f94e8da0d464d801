// icon_layout.h -- where the keyboard sits on the icon's tile, shared by the pixel and vector icons.
#pragma once

#include "keyboard_art.h"

namespace packaging {

// The part of the art the icon shows: the keyboard's case, just inside its rounded corners, so the
// tile is case from edge to edge.
constexpr tools::ArtBox iconView{89, 295, 567, 469};

// The keyboard fills the tile's width and this share of its height, centred; the rest is transparent.
constexpr double iconKeyboardHeight = 0.75;

// The tile's corner radius as a share of its side.
constexpr double iconCornerRadius = 0.08;

// The key shown pressed, so the icon says "play this note": E.
constexpr int iconPressedKey = 2;

} // namespace packaging
