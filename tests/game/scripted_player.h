// scripted_player.h -- a test player that listens to each playback and clicks it back.
#pragma once

#include "fake_platform.h"

#include <string>
#include <utility>
#include <vector>

namespace fake {

// The middle of a key's zone, in window pixels (the fake's window is the screen image).
std::pair<int, int> keyCentre(const std::string& code);

// The note code that a sound file sounds ("data/e1.wav" is "E1"), or "" for another file.
std::string noteOfSound(const std::string& path);

// A press and its release at one point; returns when the release comes.
Millis clickAt(FakePlatform& machine, Millis at, int x, int y,
               std::uint32_t buttonBit = platform::leftButtonBit);

class ScriptedPlayer {
public:
    // Listens to the machine from now on; clicks only when told to.
    explicit ScriptedPlayer(FakePlatform& machine);

    // How many playbacks have begun, and the notes of the newest one.
    int playbacks() const { return playbacks_; }
    const std::vector<std::string>& lastPlayback() const { return playback_; }

    // Clicks the newest playback back, once; false when it has no notes or was answered already.
    bool answer();
    // Clicks the centres of these keys one after the other, beginning just after now;
    // returns the time of the last release.
    Millis clickNotes(const std::vector<std::string>& codes);

private:
    void hear(const Event& event);

    FakePlatform& machine_;
    int playbacks_ = 0;
    bool answered_ = false;
    std::vector<std::string> playback_;
    std::string sounding_;
    std::int64_t lastWait_ = 0;
};

} // namespace fake
