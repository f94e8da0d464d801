// fake_platform.cpp -- the fake platform: virtual clock, scripted queues, recorded timeline.
#include "fake_platform.h"

#include "services/wait_time.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace fake {
namespace {

// So many empty polls in a row, with no time passing, can only be a loop that never waits.
constexpr int emptyPollLimit = 10000;

const char* blockedName(Blocked in)
{
    switch (in) {
    case Blocked::mouseRecord: return "waitForMouseRecord";
    case Blocked::mouseRecordOrKey: return "waitForMouseRecordOrKey";
    case Blocked::keyPress: return "waitForKeyPress";
    }
    return "?";
}

} // namespace

// The table is indexed by the enumerator's own value, so its order must stay that of Kind: clear
// has the value 7, and the entry at index 7 is "clear". A kind added to the enum needs its name at
// the same place.
const char* kindName(Kind kind)
{
    static const char* const names[] = {
        "createScreen", "showScreen", "load", "free", "draw", "fullScreen", "showPointer",
        "clear", "locate", "print", "endLine",
        "readKey", "waitKeyPress", "takeMouse", "waitMouse", "waitMouseOrKey",
        "play", "wait", "seed", "random", "endProgram", "error",
    };
    return names[int(kind)];
}

std::ostream& operator<<(std::ostream& out, Kind kind)
{
    return out << kindName(kind);
}

ScriptExhausted::ScriptExhausted(Blocked in)
    : std::runtime_error(std::string("the script ran dry while the game blocked in ") + blockedName(in)), in(in)
{
}

BusyWaiting::BusyWaiting() : std::runtime_error("the game polls empty queues without ever waiting") {}

platform::KeyEntry charKey(char c)
{
    return {std::uint8_t(c), 0};
}

FakePlatform::FakePlatform(std::uint32_t seed) : seed_(seed), generator_(seed) {}

// --- the script ---

void FakePlatform::schedule(Millis at, Input input)
{
    script_.emplace(at, input);
}

void FakePlatform::press(Millis at, int x, int y, std::uint32_t buttonBit)
{
    schedule(at, {Input::What::press, x, y, buttonBit, {}});
}

void FakePlatform::release(Millis at, int x, int y, std::uint32_t buttonBit)
{
    schedule(at, {Input::What::release, x, y, buttonBit, {}});
}

void FakePlatform::move(Millis at, int x, int y)
{
    schedule(at, {Input::What::move, x, y, 0, {}});
}

void FakePlatform::key(Millis at, platform::KeyEntry entry)
{
    schedule(at, {Input::What::key, 0, 0, 0, entry});
}

void FakePlatform::modifierPress(Millis at)
{
    schedule(at, {Input::What::modifier, 0, 0, 0, {}});
}

void FakePlatform::failLoad(const std::string& path)
{
    failingLoads_.insert(path);
}

void FakePlatform::scriptRandom(const std::vector<double>& values)
{
    scriptedRandom_.insert(scriptedRandom_.end(), values.begin(), values.end());
}

void FakePlatform::onIdle(std::function<void(Blocked)> hook)
{
    idle_ = std::move(hook);
}

void FakePlatform::onEvent(std::function<void(const Event&)> listener)
{
    listeners_.push_back(std::move(listener));
}

void FakePlatform::keepTimeline(bool keep)
{
    keepTimeline_ = keep;
}

void FakePlatform::apply(const Input& input)
{
    const auto x = std::int16_t(input.x);
    const auto y = std::int16_t(input.y);
    switch (input.what) {
    case Input::What::press: mouse_.appendPressed(x, y, input.buttonBit); break;
    case Input::What::release: mouse_.appendReleased(x, y, input.buttonBit); break;
    // The buttons come from newest() and not from current(), because the game may still have
    // presses and releases to take, and the movement must follow those delivered before it.
    case Input::What::move: mouse_.appendMoved(x, y, mouse_.newest().buttons); break;
    case Input::What::key: keys_.push(input.entry); break;
    case Input::What::modifier: keys_.signalPress(); break;
    }
}

// Moves the input that is due into the queues without touching the clock. readKey, takeMouseRecord
// and blockUntil run it before they look at a queue, so input timed exactly now counts as arrived.
// A delivery clears the count of empty polls, since the next poll has something new to see.
void FakePlatform::deliverUntil(Millis time)
{
    while (!script_.empty() && script_.begin()->first <= time) {
        apply(script_.begin()->second);
        script_.erase(script_.begin());
        emptyPolls_ = 0;
    }
}

// Sleeps by jumping the clock from one scripted time to the next until ready() holds. Called at
// 1000 with a key scripted for 1500, it reaches 1500 in one step; if ready() holds at once, no
// time passes. Input that does not satisfy ready() still goes into its queue, and the loop goes
// on.
void FakePlatform::blockUntil(Blocked why, const std::function<bool()>& ready)
{
    deliverUntil(now_);
    while (!ready()) {
        // The hook runs only while the script is empty, perhaps several times in one wait. The
        // script is tested again after it because the hook may have added input.
        if (script_.empty() && idle_)
            idle_(why);
        if (script_.empty())
            throw ScriptExhausted(why);
        // The hook may script a time already past; the maximum keeps the clock from running
        // backwards.
        now_ = std::max(now_, script_.begin()->first);
        deliverUntil(now_);
    }
    emptyPolls_ = 0;
}

// Polls of both queues share this count, which a delivery, a finished block or an accepted wait
// sets back to 0. The 10000th empty poll in a row still passes, the 10001st throws.
void FakePlatform::countEmptyPoll()
{
    if (++emptyPolls_ > emptyPollLimit)
        throw BusyWaiting();
}

// --- recording ---

__attribute__((noinline)) void FakePlatform::record(Event event)
{
    // Stamped with the current clock, so a call that takes time must record before it moves now_.
    event.at = now_;
    // Not being inlined, record has a frame of its own, and its address follows the depth of the
    // stack that led here.
    event.stack = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    // Listeners hear the event before it joins the timeline, so timeline() does not hold it while
    // they run. The move below must come after them.
    for (const auto& listener : listeners_)
        listener(event);
    if (keepTimeline_)
        timeline_.push_back(std::move(event));
}

void FakePlatform::recordKind(Kind kind)
{
    Event event;
    event.kind = kind;
    record(std::move(event));
}

void FakePlatform::reportError(int number, const std::string& operation)
{
    Event event;
    event.kind = Kind::error;
    event.value = number;
    event.text = operation;
    record(std::move(event));
}

// --- screen and pictures ---

platform::ImageHandle FakePlatform::createScreenImage(int width, int height, int depth)
{
    Event event;
    event.kind = Kind::createScreen;
    event.text = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    // The handle about to be returned; handles count down from -2, so the next one is -3. A
    // screen's handle is not entered in pictures_, so drawing or freeing it reports an invalid
    // handle.
    event.value = nextHandle_;
    record(std::move(event));
    return nextHandle_--;
}

void FakePlatform::showScreenImage(platform::ImageHandle image)
{
    Event event;
    event.kind = Kind::showScreen;
    event.value = image;
    record(std::move(event));
}

platform::ImageHandle FakePlatform::loadPicture(const std::string& path)
{
    platform::ImageHandle handle = platform::invalidHandle;
    // A failing path uses up no handle and reports no error; its load event carries invalidHandle.
    // Loading one path twice gives two handles, each freed separately.
    if (failingLoads_.count(path) == 0) {
        handle = nextHandle_--;
        pictures_[handle] = path;
    }
    Event event;
    event.kind = Kind::load;
    event.text = path;
    event.value = handle;
    record(std::move(event));
    return handle;
}

const std::string* FakePlatform::loadedPicture(platform::ImageHandle picture, const char* operation)
{
    const auto found = pictures_.find(picture);
    if (found == pictures_.end()) {
        reportError(platform::invalidHandleError, operation);
        return nullptr;
    }
    return &found->second;
}

void FakePlatform::freePicture(platform::ImageHandle picture)
{
    if (const std::string* file = loadedPicture(picture, "freePicture")) {
        Event event;
        event.kind = Kind::free;
        event.text = *file;
        record(std::move(event));
        // Erased last, because file points into this entry.
        pictures_.erase(picture);
    }
}

void FakePlatform::drawPicture(platform::ImageHandle picture)
{
    if (const std::string* file = loadedPicture(picture, "drawPicture")) {
        Event event;
        event.kind = Kind::draw;
        event.text = *file;
        record(std::move(event));
    }
}

void FakePlatform::goFullScreen()
{
    recordKind(Kind::fullScreen);
}

void FakePlatform::showPointer()
{
    recordKind(Kind::showPointer);
}

// --- text: the cursor is followed so that every print is recorded where it landed ---

void FakePlatform::clearScreen()
{
    row_ = 1;
    column_ = 1;
    recordKind(Kind::clear);
}

void FakePlatform::locate(std::int32_t row, std::int32_t column)
{
    if (row < 1 || row > platform::textRows || column < 1 || column > platform::textColumns) {
        reportError(platform::illegalFunctionCall, "locate");
        return;
    }
    row_ = row;
    column_ = column;
    Event event;
    event.kind = Kind::locate;
    event.row = row;
    event.column = column;
    record(std::move(event));
}

void FakePlatform::print(const std::string& text)
{
    Event event;
    event.kind = Kind::print;
    event.text = text;
    // The place where the text begins, as the cursor moves on only after the event: 10 characters
    // printed at column 30 leave it at 40.
    event.row = row_;
    event.column = column_;
    record(std::move(event));
    // The game's lines all fit their row; the fake does not wrap.
    column_ += int(text.size());
}

void FakePlatform::endLine()
{
    // Stops at the row above the last, where further line ends stay; the last row can be reached
    // only by locate.
    row_ = std::min(row_ + 1, platform::textRows - 1);
    column_ = 1;
    recordKind(Kind::endLine);
}

// --- keyboard ---

std::string FakePlatform::readKey()
{
    deliverUntil(now_);
    std::string text;
    if (const auto entry = keys_.pop())
        text = platform::keyText(*entry);
    else
        countEmptyPoll();
    Event event;
    event.kind = Kind::readKey;
    event.text = text;
    record(std::move(event));
    return text;
}

void FakePlatform::waitForKeyPress()
{
    recordKind(Kind::waitKeyPress);
    // Presses scripted up to now came before the call; only a later one ends the wait.
    deliverUntil(now_);
    keys_.clearPressSignal();
    // Waits for the press signal, not for an entry, so that modifierPress can end the wait as
    // well.
    blockUntil(Blocked::keyPress, [this] { return keys_.pressSignalled(); });
}

// --- mouse ---

std::int32_t FakePlatform::takeMouseRecord()
{
    deliverUntil(now_);
    const bool took = mouse_.take();
    if (!took)
        countEmptyPoll();
    Event event;
    event.kind = Kind::takeMouse;
    event.value = took ? platform::yes : platform::no;
    record(std::move(event));
    return took ? platform::yes : platform::no;
}

double FakePlatform::mouseX()
{
    // Clamped to the screen, so a script may place the mouse outside it: an x of -5 reads as 0.
    return std::clamp<int>(mouse_.current().x, 0, platform::screenWidth - 1);
}

double FakePlatform::mouseY()
{
    return std::clamp<int>(mouse_.current().y, 0, platform::screenHeight - 1);
}

std::int32_t FakePlatform::mouseButton(std::int32_t button)
{
    if (button < 1 || button > 3) {
        reportError(platform::illegalFunctionCall, "mouseButton");
        return platform::no;
    }
    const std::uint32_t bit = 1u << (button - 1);
    return (mouse_.current().buttons & bit) != 0 ? platform::yes : platform::no;
}

void FakePlatform::waitForMouseRecord()
{
    // Recorded before blocking, so the event carries the time the game fell asleep, not the time
    // it woke. The record that ends the wait is left for takeMouseRecord.
    recordKind(Kind::waitMouse);
    blockUntil(Blocked::mouseRecord, [this] { return mouse_.hasWaiting(); });
}

void FakePlatform::waitForMouseRecordOrKey()
{
    recordKind(Kind::waitMouseOrKey);
    blockUntil(Blocked::mouseRecordOrKey, [this] { return mouse_.hasWaiting() || keys_.hasWaiting(); });
}

// --- sound, time and chance ---

void FakePlatform::playSoundFile(const std::string& path)
{
    Event event;
    event.kind = Kind::play;
    event.text = path;
    record(std::move(event));
}

void FakePlatform::wait(double seconds)
{
    // The same whole milliseconds and the same range as the real platform's waits.
    const std::optional<std::uint32_t> milliseconds = platform::waitMilliseconds(seconds);
    if (!milliseconds) {
        reportError(platform::illegalFunctionCall, "wait");
        return;
    }
    Event event;
    event.kind = Kind::wait;
    event.value = Millis(*milliseconds);
    // Recorded before the clock moves: a 400 ms wait begun at 5000 is stamped 5000 and ends with
    // now_ at 5400. Input scripted within it reaches the queues at its end.
    record(event);
    now_ += event.value;
    deliverUntil(now_);
    emptyPolls_ = 0;
}

void FakePlatform::seedRandomFromClock()
{
    // The clock is virtual, so each new game still gets its own numbers, and the test its repeatable run.
    std::seed_seq sequence{seed_, std::uint32_t(now_), std::uint32_t(std::uint64_t(now_) >> 32)};
    // The same seed at the same virtual time gives the same numbers. Values from scriptRandom that
    // are still unused are not affected and come first.
    generator_.seed(sequence);
    recordKind(Kind::seed);
}

double FakePlatform::nextRandom()
{
    recordKind(Kind::random);
    if (nextScripted_ < scriptedRandom_.size())
        return scriptedRandom_[nextScripted_++];
    return double(generator_()) / 4294967296.0; // 32 random bits over 2^32: never 1
}

void FakePlatform::endProgram()
{
    // Set before the event goes out, so listeners already find ended() true. The call itself stops
    // nothing and returns to the game.
    ended_ = true;
    recordKind(Kind::endProgram);
}

} // namespace fake
