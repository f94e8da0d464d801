// dialog_look.h -- telling whether a frame shows the error dialog the game brings up for a fault.
#pragma once

#include "frame.h"

#include <string>

namespace e2e {

// Empty when the frame, taken as a whole display of its size, shows the error dialog for
// "Invalid handle" (error 258) in its middle; else where it differs. The dialog is written out in
// the test (its places, colours and the console font's rows), not drawn by the game's own painter:
// what the player sees, checked by something the game did not make. The line that names the
// failing step is left out: which number names a step is the platform's own affair.
std::string invalidHandleDialogMismatch(const Frame& frame);

// The same for a frame read back from a scaled screen image, where a scaler that blends moves
// every edge and thins every stroke: a pixel may stray a little, and one in twenty far.
std::string blendedDialogMismatch(const Frame& frame);

} // namespace e2e
