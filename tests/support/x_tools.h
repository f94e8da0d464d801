// x_tools.h -- driving an X display as a player would: the pointer, the buttons, the keys, the windows.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace support {

// Runs `xdotool args...` on the display; true when it succeeded. Its output goes to `output` if given.
bool xdotool(const std::string& display, const std::vector<std::string>& args, std::string* output = nullptr);

// Moves the pointer to (x, y) of the root window (XTEST, as a real mouse would).
bool moveMouse(const std::string& display, int x, int y);
// Presses and releases a button (1 left, 2 middle, 3 right) where the pointer is.
bool click(const std::string& display, int button);
// Presses or releases a button alone, for holds and drags.
bool mouseDown(const std::string& display, int button);
bool mouseUp(const std::string& display, int button);
// Makes the pointer leave whatever window it is over and enter it again, where it stands: a
// window over the whole screen is shown and taken away. A program that missed the pointer's
// first entry into its window learns the pointer's place from the new one.
bool reenterPointer(const std::string& display);
// Types a key by its X name ("a", "Escape", "shift+f", "ctrl+r", "alt+Return") through XTEST: it
// reaches the window under the pointer, or a full-screen window that holds the keyboard.
bool pressKey(const std::string& display, const std::string& keys);
// Sends the key straight to one window (xdotool key --window): no pointer needed, but a
// synthetic event.
bool pressKeyInWindow(const std::string& display, unsigned long window, const std::string& keys);

// Turns the X server's own key repeat on or off for every key, as `xset r` does.
bool setServerKeyRepeat(const std::string& display, bool on);

// A top-level window whose title is exactly `title`, looking again until the timeout passes.
std::optional<unsigned long> waitForWindow(const std::string& display, const std::string& title,
    std::chrono::milliseconds timeout);
// The title (WM_NAME) of a window.
std::optional<std::string> windowTitle(const std::string& display, unsigned long window);
// Where a window's top-left corner lies on the root window, and its size.
struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;
};
std::optional<WindowPlace> windowPlace(const std::string& display, unsigned long window);
// The sizes a window asks a window manager to keep it within (WM_NORMAL_HINTS): 0 where it sets no
// bound. Nothing when the window does not exist.
struct SizeLimits {
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
};
std::optional<SizeLimits> sizeLimits(const std::string& display, unsigned long window);
// Asks the window to close as a window manager's close button does: a WM_PROTOCOLS client
// message carrying WM_DELETE_WINDOW. True when it was sent to a window that exists.
// Every query here gives nothing for a window that does not exist (or no longer does).
bool sendDeleteWindow(const std::string& display, unsigned long window);

// True when a window manager runs: it holds the WM_S0 selection and names its check window on the root.
bool hasWindowManager(const std::string& display);
// The pixel at (x, y) of the root window as 0xRRGGBB; nothing when it cannot be read.
std::optional<std::uint32_t> pixelAt(const std::string& display, int x, int y);
// The picture the X server shows for the pointer where it stands now (XFixes): its size, the hot
// spot (the pixel that points) and its pixels as 0xAARRGGBB, row by row.
struct PointerImage {
    int width = 0, height = 0;
    int hotX = 0, hotY = 0;
    std::vector<std::uint32_t> pixels;
};
std::optional<PointerImage> pointerImage(const std::string& display);
// Why a pointer's picture is no arrow, or the empty text. An arrow points with its tip, the
// top-left corner of what it covers; its left edge runs straight down from the tip and it widens
// row by row below it, leaving the top-right corner clear. The X of a bare X server's root points
// with its middle and covers its corners.
std::string notAnArrow(const PointerImage& image);
// Reads the pointer's picture until it is an arrow: the empty text, or why the last one read was none.
std::string waitForArrow(const std::string& display, std::chrono::milliseconds timeout);
// The frame a window manager put around a window: its widths on each side (all 0 without a frame).
struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;
};
std::optional<FrameExtents> frameExtents(const std::string& display, unsigned long window);

} // namespace support
