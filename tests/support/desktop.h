// desktop.h -- a private X server with what a player's desktop puts around a program: nothing, a
// window manager (openbox), or a Wayland compositor (weston showing its output in an X window).
#pragma once

#include "process.h"
#include "xvfb.h"

#include <memory>
#include <ostream>
#include <string>

namespace support {

enum class Shell {
    none,    // a bare X server: windows stand where they ask, with no frame
    openbox, // a window manager: frames, placement, full screen as a borderless window over the screen
    weston,  // a Wayland desktop of the screen's size; the program under test runs on it natively
};

// The X server and its shell, up and ready when the constructor returns (or trouble() says why
// not); both are stopped when this goes away. Weston runs on its X11 back end, whose window covers
// the X server's screen, so the X tools see and drive the Wayland desktop: its picture is the
// X screen's, and the pointer and keys reach it as a seat's. Unlike an X server, weston draws the
// pointer into that picture.
class Desktop {
public:
    Desktop(Shell shell, int width, int height);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Empty once the server and its shell are ready; else what failed.
    const std::string& trouble() const { return trouble_; }
    bool running() const { return trouble_.empty(); }
    // The X display the tests read and drive.
    const std::string& display() const { return server_.display(); }
    // What a program under test needs here: the X server's environment, and on weston SDL's
    // Wayland driver with WAYLAND_DISPLAY and XDG_RUNTIME_DIR pointing at the compositor.
    Environment environment() const;

private:
    void startOpenbox();
    void startWeston();

    Shell shell_;
    int width_;
    int height_;
    Xvfb server_;
    TempFolder home_; // the shell's home and Wayland runtime folder (private, 0700)
    std::string socket_;
    std::unique_ptr<Process> shellProcess_;
    std::string trouble_;
};

// A name for the shell in test names and messages: "bare", "openbox" or "weston".
const char* shellName(Shell shell);
// How a test framework prints the shell.
inline void PrintTo(Shell shell, std::ostream* out) { *out << shellName(shell); }

} // namespace support
