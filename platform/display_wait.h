// display_wait.h -- what the main thread sleeps on between input passes: the display connection.
#pragma once

namespace platform {

// The window system's connection, where the library lets the back end reach it. Both SDL 1.2s
// read input from one Xlib connection on X11; SDL 2 on Wayland keeps its own, out of reach, and
// there the main thread looks for input on a short clock instead.
class DisplayWait {
public:
    // Looked up once, after the window opened: the connection stays for the whole run, across
    // display modes.
    static DisplayWait find();

    // The descriptor that becomes readable when input arrives, or -1 when there is none to watch.
    int descriptor() const { return descriptor_; }
    // Main thread, just before sleeping: sends what the library left unsent and takes in what
    // the server has sent, and says whether input waits already read that the descriptor will
    // never announce (Xlib's queue) or that the library holds in its own queue.
    bool inputWaiting() const;

private:
    void* connection_ = nullptr; // Xlib's Display
    int descriptor_ = -1;
};

} // namespace platform
