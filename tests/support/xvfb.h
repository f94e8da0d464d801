// xvfb.h -- a private X server for a test: Xvfb with one screen of a chosen size.
#pragma once

#include "process.h"

#include <memory>
#include <string>

namespace support {

// Starts `Xvfb -displayfd <fd> -screen 0 WxHx24 -noreset -nolisten tcp` and learns the display
// number it picked; the server is killed when this goes away. SDL on this server lists the
// screen size as its only full-screen mode, so one server stands for one kind of monitor.
class Xvfb {
public:
    Xvfb(int width, int height);
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // True once the server has reported its display number.
    bool running() const { return !display_.empty(); }
    // The display name, such as ":12", for DISPLAY and the X tools.
    const std::string& display() const { return display_; }
    // DISPLAY set to this server, the dummy audio driver and the X11 video driver: what a
    // program under test needs here; and LSAN_OPTIONS that pass over the X and SDL libraries' own
    // leaks (library_leaks.supp), with allocation stacks unwound through libraries built without
    // frame pointers so that the suppressions can name functions, so that a sanitizer build of the
    // program ends with its own status.
    Environment environment() const;

private:
    std::unique_ptr<Process> server_;
    std::string display_;
};

} // namespace support
