// event_watch.h -- the back end's one watch on the events of the SDL 2 beneath an SDL 1.2 over it,
// told to each part that takes note of them.
#pragma once

#include "sdl/sdl2/sdl2_calls.h"

#include <array>
#include <mutex>
#include <optional>

namespace platform {

struct Backing;

// One watch on SDL 2's events for the whole back end, from the window's opening to the end of the
// program: the pointer's place on the window (WindowPointer) and the sound output's device going
// away (SoundPlayer) listen to it. It watches beneath sdl2-compat over SDL 3 only, where both need
// it; elsewhere no part is told anything.
class Sdl2EventWatch {
public:
    // A part's note of one of SDL 2's events, made on the thread that queues it with SDL 2's own
    // locks held: it only takes note, and never adds or ends a listener.
    using Listener = void (*)(void* part, const void* event);

    // Called by runSdlProgram once the window is open, before the game thread starts.
    explicit Sdl2EventWatch(const Backing& backing);
    ~Sdl2EventWatch() { end(); }
    Sdl2EventWatch(const Sdl2EventWatch&) = delete;
    Sdl2EventWatch& operator=(const Sdl2EventWatch&) = delete;

    // Any thread: the part is told of every event from now on; false where nothing is watched.
    bool listen(Listener listener, void* part);
    // Any thread: the part is told of nothing more; a note it was taking has ended on return.
    void stopListening(void* part);
    // Called by MainLoop after every display mode set or tried since the window opened: SDL 1.2
    // over SDL 2 drops SDL 2's watches of its events as it sets a mode, and the watch starts again.
    void modeSet();
    // Called by runSdlProgram before SDL ends: nothing is watched from then on.
    void end();

private:
    struct Part {
        Listener listener = nullptr;
        void* part = nullptr;
    };

    static int onEvent(void* self, void* event);
    void watch();

    std::optional<Sdl2Calls> sdl2_; // only while watching
    std::mutex lock_;               // the parts, read as each event is queued
    std::array<Part, 2> parts_;     // the pointer's place and the sound's device
};

} // namespace platform
