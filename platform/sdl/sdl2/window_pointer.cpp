// window_pointer.cpp -- SDL 2's mouse events watched for the pointer's place on the window.
#include "sdl/sdl2/window_pointer.h"

#include "sdl/backing.h"

#include <algorithm>

namespace platform {

namespace {

// SDL 2's mouse motion and button events as its headers lay them out: both hold the window's
// number, and the position on the surface at the same place.
constexpr std::uint32_t sdl2MouseMotion = 0x400;     // SDL_MOUSEMOTION
constexpr std::uint32_t sdl2MouseButtonDown = 0x401; // SDL_MOUSEBUTTONDOWN
constexpr std::uint32_t sdl2MouseButtonUp = 0x402;   // SDL_MOUSEBUTTONUP
struct Sdl2MouseEvent {
    std::uint32_t type, timestamp, windowNumber, mouse;
    std::uint32_t stateOrButton; // a motion's buttons held; a button event's button, state and clicks
    std::int32_t x, y;
};

// SDL 1.2 keeps at most 128 events waiting; a sighting no event of it came from goes long before.
constexpr std::size_t sightingsKept = 256;

PixelPoint heldTo(PixelPoint point, DisplaySize surface)
{
    return {std::clamp(point.x, 0, std::max(surface.width - 1, 0)), std::clamp(point.y, 0, std::max(surface.height - 1, 0))};
}

} // namespace

WindowPointer::WindowPointer(const Backing& backing, Sdl2EventWatch& watch) : watch_(watch)
{
    const std::optional<Sdl2Calls>& sdl2 = backing.sdl2;
    if (!backing.roundsScaledPointer() || !sdl2 || sdl2->getMouseState == nullptr || sdl2->getWindowSize == nullptr
        || sdl2->windowFromNumber == nullptr)
        return;
    sdl2_ = sdl2;
    if (!watch_.listen(&WindowPointer::onEvent, this))
        sdl2_.reset();
}

WindowPointer::~WindowPointer()
{
    if (sdl2_)
        watch_.stopListening(this);
}

void WindowPointer::modeSet()
{
    // The game's mouse starts afresh anyway.
    sightings_.clear();
}

void WindowPointer::onEvent(void* self, const void* event)
{
    auto& pointer = *static_cast<WindowPointer*>(self);
    const auto& mouse = *static_cast<const Sdl2MouseEvent*>(event);
    if (mouse.type != sdl2MouseMotion && mouse.type != sdl2MouseButtonDown && mouse.type != sdl2MouseButtonUp)
        return;
    void* window = pointer.sdl2_->windowFromNumber(mouse.windowNumber);
    if (window == nullptr)
        return;
    // SDL 2 has taken this event's position as its own before handing the event on.
    Sighting sighting{mouse.type != sdl2MouseMotion, {mouse.x, mouse.y}, {}, {}};
    pointer.sdl2_->getMouseState(&sighting.window.x, &sighting.window.y);
    pointer.sdl2_->getWindowSize(window, &sighting.windowSize.width, &sighting.windowSize.height);
    if (pointer.sightings_.size() == sightingsKept)
        pointer.sightings_.pop_front();
    pointer.sightings_.push_back(sighting);
}

PixelPoint WindowPointer::beneath(bool button, PixelPoint seen, DisplaySize surface)
{
    // SDL 1.2 may leave out events of SDL 2's, never reorder them: the first sighting that
    // matches is this event's, and those before it made no event.
    const auto match = std::find_if(sightings_.begin(), sightings_.end(), [&](const Sighting& sighting) {
        return sighting.button == button && heldTo(sighting.seen, surface) == seen;
    });
    if (match == sightings_.end())
        return seen;
    const PixelPoint found = surfacePixelBeneath(match->window, match->windowSize, surface);
    sightings_.erase(sightings_.begin(), match + 1);
    return found;
}

std::optional<PixelPoint> WindowPointer::now(DisplaySize surface) const
{
    if (!sdl2_)
        return std::nullopt;
    void* window = sdl2_->firstWindow();
    if (window == nullptr)
        return std::nullopt;
    PixelPoint at;
    DisplaySize windowSize;
    sdl2_->getMouseState(&at.x, &at.y);
    sdl2_->getWindowSize(window, &windowSize.width, &windowSize.height);
    return surfacePixelBeneath(at, windowSize, surface);
}

} // namespace platform
