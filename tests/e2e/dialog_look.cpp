// dialog_look.cpp -- the error dialog as the platform's own painter draws it, compared pixel by pixel.
#include "dialog_look.h"

#include "error_dialog_view.h"

namespace e2e {

namespace {

// Empty when at most `strays` pixels of the box are further than `tolerance` from the drawing.
std::string dialogMismatch(const Frame& frame, int tolerance, long strays)
{
    const auto layout = platform::layoutErrorDialog(frame.width, frame.height);
    platform::Image expected(frame.width, frame.height);
    platform::paintErrorDialog(expected, layout, platform::errorDialogText(258, 0, "Invalid handle"),
        platform::DialogButton::none);
    const platform::Rect& box = layout.box;
    constexpr int stepLineTop = 30, stepLineBottom = 46;
    long strayed = 0;
    for (int y = box.y; y < box.y + box.height; ++y) {
        if (y >= box.y + stepLineTop && y < box.y + stepLineBottom) continue;
        for (int x = box.x; x < box.x + box.width; ++x)
            if (!frame.holds(x, y) || !coloursNear(frame.at(x, y), expected.at(x, y) & 0xFFFFFFu, tolerance))
                if (++strayed > strays)
                    return "the dialog differs at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
    return {};
}

} // namespace

std::string invalidHandleDialogMismatch(const Frame& frame)
{
    return dialogMismatch(frame, 0, 0);
}

std::string blendedDialogMismatch(const Frame& frame)
{
    const auto box = platform::layoutErrorDialog(frame.width, frame.height).box;
    return dialogMismatch(frame, 48, long(box.width) * box.height / 20);
}

} // namespace e2e
