// error_dialog_view.h -- how the error dialog looks and where its buttons are, on the display.
//
// The dialog is painted over the display's pixels at refresh, above the screen image and
// without changing it.
#pragma once

#include "screen/image.h"

#include <string>

namespace platform {

enum class DialogButton { none, yes, no };

// What the dialog says: caption "Unhandled Error #258", then "Line:12", the message, "Continue?".
struct ErrorDialogText {
    std::string caption;
    std::string lines[3];
};

ErrorDialogText errorDialogText(int errorNumber, int stepNumber, const std::string& message);

// The dialog's box and buttons, centred on a display of this size.
struct DialogLayout {
    Rect box;
    Rect yesButton;
    Rect noButton;
};

DialogLayout layoutErrorDialog(int displayWidth, int displayHeight);

// Paints the dialog into the display-sized frame; the pressed-looking button is `highlighted`.
void paintErrorDialog(Image& frame, const DialogLayout& layout, const ErrorDialogText& text,
    DialogButton highlighted);

// The button under a point of the display, if any.
DialogButton dialogButtonAt(const DialogLayout& layout, int x, int y);

} // namespace platform
