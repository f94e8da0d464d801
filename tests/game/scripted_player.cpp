// scripted_player.cpp -- telling the computer's playback from the echo of the player's clicks.
#include "scripted_player.h"

#include "game_state.h"

namespace fake {
namespace {

// A playback holds each note 0.25 s and rests 0.1 s between notes; the echo of a click
// holds 0.4 s, the scale and the jingle 0.2 s.
constexpr std::int64_t playbackHold = 250;
constexpr std::int64_t playbackRest = 100;
// Clicks come well apart, each one after the game has let the one before go.
constexpr Millis firstClickAfter = 50;
constexpr Millis clickLength = 80;
constexpr Millis clickSpacing = 500;

} // namespace

std::pair<int, int> keyCentre(const std::string& code)
{
    for (const game::KeyZone& zone : game::keyZones) {
        if (code == zone.code)
            return {int(zone.left + zone.right) / 2, int(zone.top + zone.bottom) / 2};
    }
    return {0, 0};
}

std::string noteOfSound(const std::string& path)
{
    for (const game::Key& key : game::keys) {
        if (path == key.sound)
            return key.code;
    }
    return "";
}

Millis clickAt(FakePlatform& machine, Millis at, int x, int y, std::uint32_t buttonBit)
{
    machine.press(at, x, y, buttonBit);
    machine.release(at + clickLength, x, y, buttonBit);
    return at + clickLength;
}

ScriptedPlayer::ScriptedPlayer(FakePlatform& machine) : machine_(machine)
{
    machine_.onEvent([this](const Event& event) { hear(event); });
}

void ScriptedPlayer::hear(const Event& event)
{
    if (event.kind == Kind::play) {
        sounding_ = noteOfSound(event.text);
    } else if (event.kind == Kind::wait) {
        if (event.value == playbackHold && !sounding_.empty()) {
            // Notes of one playback are 0.1 s apart; any other pause before a note begins a new one.
            if (lastWait_ != playbackRest) {
                playback_.clear();
                ++playbacks_;
                answered_ = false;
            }
            playback_.push_back(sounding_);
        }
        sounding_.clear();
        lastWait_ = event.value;
    }
}

bool ScriptedPlayer::answer()
{
    if (answered_ || playback_.empty())
        return false;
    answered_ = true;
    clickNotes(playback_);
    return true;
}

Millis ScriptedPlayer::clickNotes(const std::vector<std::string>& codes)
{
    Millis at = machine_.now() + firstClickAfter;
    Millis last = machine_.now();
    for (const std::string& code : codes) {
        const auto [x, y] = keyCentre(code);
        last = clickAt(machine_, at, x, y);
        at += clickSpacing;
    }
    return last;
}

} // namespace fake
