// event_watch.cpp -- SDL 2's events watched once, and told to the back end's parts.
#include "sdl/sdl2/event_watch.h"

#include "sdl/backing.h"

namespace platform {

Sdl2EventWatch::Sdl2EventWatch(const Backing& backing)
{
    const std::optional<Sdl2Calls>& sdl2 = backing.sdl2;
    // Where this returns early, sdl2_ stays empty, and that alone makes listen() refuse and
    // modeSet() and end() do nothing.
    if (!sdl2 || !sdl2->overSdl3 || sdl2->addEventWatch == nullptr || sdl2->delEventWatch == nullptr)
        return;
    sdl2_ = sdl2;
    watch();
}

bool Sdl2EventWatch::listen(Listener listener, void* part)
{
    if (!sdl2_)
        return false;
    std::lock_guard<std::mutex> hold(lock_);
    for (Part& free : parts_)
        if (free.listener == nullptr) {
            // With two slots, a third listener finds none free and gets false.
            free = {listener, part};
            return true;
        }
    return false;
}

void Sdl2EventWatch::stopListening(void* part)
{
    // onEvent holds this same lock while it calls the listeners, so taking it here waits out a
    // note in progress.
    std::lock_guard<std::mutex> hold(lock_);
    for (Part& listening : parts_)
        if (listening.part == part)
            listening = {};
}

void Sdl2EventWatch::modeSet()
{
    if (sdl2_)
        watch();
}

void Sdl2EventWatch::end()
{
    if (sdl2_)
        sdl2_->delEventWatch(&Sdl2EventWatch::onEvent, this);
    // Emptied so that the destructor, which runs after SDL_Quit in runSdlProgram, makes no second
    // call into SDL 2.
    sdl2_.reset();
}

void Sdl2EventWatch::watch()
{
    // Taken off first, so that one watch runs where the library kept it.
    sdl2_->delEventWatch(&Sdl2EventWatch::onEvent, this);
    sdl2_->addEventWatch(&Sdl2EventWatch::onEvent, this);
}

int Sdl2EventWatch::onEvent(void* self, void* event)
{
    auto& watch = *static_cast<Sdl2EventWatch*>(self);
    std::lock_guard<std::mutex> hold(watch.lock_);
    for (const Part& listening : watch.parts_)
        if (listening.listener != nullptr)
            listening.listener(listening.part, event);
    // SDL 2 ignores what an event watch returns, so no event is held back here.
    return 1;
}

} // namespace platform
