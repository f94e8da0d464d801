// fake_platform.h -- the platform on a virtual clock, with scripted input and a recorded
// timeline, so that whole games run in milliseconds and their times can be checked exactly.
#pragma once

#include "input/key_queue.h"
#include "input/mouse_ring.h"
#include "platform.h"

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace fake {

// Virtual time in whole milliseconds since the fake was made.
using Millis = std::int64_t;

enum class Kind {
    createScreen, showScreen, load, free, draw, fullScreen, showPointer,
    clear, locate, print, endLine,
    readKey, waitKeyPress, takeMouse, waitMouse, waitMouseOrKey,
    play, wait, seed, random, endProgram, error,
};

// The kind's name, for messages.
const char* kindName(Kind kind);
std::ostream& operator<<(std::ostream& out, Kind kind);

// One call of the game into the platform, at the virtual time it began.
struct Event {
    Millis at = 0;
    Kind kind = Kind::clear;
    std::string text;         // load, free, draw, play: the file; print: the text; readKey: the key read
    int row = 0;              // print, locate: where the cursor stood or went
    int column = 0;
    std::int64_t value = 0;   // load: the handle; wait: the ms; takeMouse: the result; error: its number
    std::uintptr_t stack = 0; // an address in the fake's frame: the lower, the deeper the game's stack
};

// Where the game was blocked when nothing more was scripted.
enum class Blocked { mouseRecord, mouseRecordOrKey, keyPress };

// Thrown into the game when it would block for ever: the script has nothing more to deliver.
class ScriptExhausted : public std::runtime_error {
public:
    explicit ScriptExhausted(Blocked in);
    Blocked in;
};

// Thrown into the game when it polls empty queues over and over without ever waiting.
class BusyWaiting : public std::runtime_error {
public:
    BusyWaiting();
};

// Keys as the keyboard queue holds them.
constexpr platform::KeyEntry escKey{27, 1};
platform::KeyEntry charKey(char c);

class FakePlatform : public platform::Platform {
public:
    // The seed fixes every random number, also those after seedRandomFromClock.
    explicit FakePlatform(std::uint32_t seed = 1);

    // --- the script: input delivered into the queues when the clock reaches its time ---
    void press(Millis at, int x, int y, std::uint32_t buttonBit = platform::leftButtonBit);
    void release(Millis at, int x, int y, std::uint32_t buttonBit = platform::leftButtonBit);
    // A movement keeps the buttons of the newest record.
    void move(Millis at, int x, int y);
    void key(Millis at, platform::KeyEntry entry);
    // A press that gives no entry (Shift, Ctrl, Alt or a lock key alone).
    void modifierPress(Millis at);
    // Loading this path gives -1.
    void failLoad(const std::string& path);
    // These come out of nextRandom first, then the seeded generator's numbers.
    void scriptRandom(const std::vector<double>& values);
    // Called when the game blocks with nothing scripted; it may script more. If it does not,
    // the game is stopped with ScriptExhausted.
    void onIdle(std::function<void(Blocked)> hook);
    // Called with every event, also when the timeline is not kept.
    void onEvent(std::function<void(const Event&)> listener);
    // Off: the timeline stays empty (long runs); listeners still hear every event.
    void keepTimeline(bool keep);

    // --- what happened ---
    Millis now() const { return now_; }
    const std::vector<Event>& timeline() const { return timeline_; }
    bool ended() const { return ended_; }

    // --- platform::Platform ---
    platform::ImageHandle createScreenImage(int width, int height, int depth) override;
    void showScreenImage(platform::ImageHandle image) override;
    platform::ImageHandle loadPicture(const std::string& path) override;
    void freePicture(platform::ImageHandle picture) override;
    void drawPicture(platform::ImageHandle picture) override;
    void goFullScreen() override;
    void showPointer() override;
    void clearScreen() override;
    void locate(std::int32_t row, std::int32_t column) override;
    void print(const std::string& text) override;
    void endLine() override;
    std::string readKey() override;
    void waitForKeyPress() override;
    std::int32_t takeMouseRecord() override;
    double mouseX() override;
    double mouseY() override;
    std::int32_t mouseButton(std::int32_t button) override;
    void waitForMouseRecord() override;
    void waitForMouseRecordOrKey() override;
    void playSoundFile(const std::string& path) override;
    void wait(double seconds) override;
    void seedRandomFromClock() override;
    double nextRandom() override;
    void endProgram() override;

private:
    struct Input {
        enum class What { press, release, move, key, modifier } what;
        int x = 0;
        int y = 0;
        std::uint32_t buttonBit = 0;
        platform::KeyEntry entry{};
    };

    void schedule(Millis at, Input input);
    void deliverUntil(Millis time);
    void apply(const Input& input);
    void blockUntil(Blocked why, const std::function<bool()>& ready);
    void countEmptyPoll();
    void record(Event event);
    void recordKind(Kind kind);
    void reportError(int number, const std::string& operation);
    // The file of a loaded picture; for any other handle the operation reports 258.
    const std::string* loadedPicture(platform::ImageHandle picture, const char* operation);

    Millis now_ = 0;
    std::uint32_t seed_;
    std::mt19937 generator_;
    std::vector<double> scriptedRandom_;
    std::size_t nextScripted_ = 0;
    std::multimap<Millis, Input> script_; // equal times keep the order they were scripted in
    platform::MouseRing mouse_;
    platform::KeyQueue keys_;
    std::map<platform::ImageHandle, std::string> pictures_;
    std::set<std::string> failingLoads_;
    platform::ImageHandle nextHandle_ = -2;
    int row_ = 1;
    int column_ = 1;
    int emptyPolls_ = 0;
    bool ended_ = false;
    bool keepTimeline_ = true;
    std::vector<Event> timeline_;
    std::function<void(Blocked)> idle_;
    std::vector<std::function<void(const Event&)>> listeners_;
};

} // namespace fake
