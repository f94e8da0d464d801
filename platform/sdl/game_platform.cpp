// game_platform.cpp -- the game thread's side of the platform: its calls, errors, waits and the end.
#include "sdl/game_platform.h"

#include "pictures/picture_draw.h"
#include "sdl/picture_file.h"
#include "services/wait_time.h"

#include <chrono>
#include <new>
#include <thread>
#include <unistd.h>
#include <utility>

namespace platform {

// Every public member is one call of the game, numbered for the error dialog: a quit or a pause
// is honoured before it, and an error it recorded is put to the player after it.
class GamePlatform::PlatformCall {
public:
    explicit PlatformCall(GamePlatform& machine) : machine_(machine)
    {
        ++machine_.callsMade_;
        machine_.bridge_.holdWhilePaused();
        if (machine_.bridge_.quitRequested())
            machine_.endWith(0);
    }
    ~PlatformCall()
    {
        machine_.reportPendingError();
        if (machine_.bridge_.quitRequested())
            machine_.endWith(0);
    }
    PlatformCall(const PlatformCall&) = delete;
    PlatformCall& operator=(const PlatformCall&) = delete;

private:
    GamePlatform& machine_;
};

GamePlatform::GamePlatform(ThreadBridge& bridge, const Backing& backing, Sdl2EventWatch& watch,
    std::function<int(const char*)> noDisplay)
    : bridge_(bridge), noDisplay_(std::move(noDisplay)), sound_([this] { endWith(audioFailureStatus); }, backing, watch)
{
}

void GamePlatform::reportPendingError()
{
    const std::optional<int> error = errors_.pending();
    if (!error)
        return;
    const ErrorDialogText text = errorDialogText(*error, callsMade_, errorMessage(*error));
    if (bridge_.askDialog(text) == DialogAnswer::endProgram)
        endWith(0);
    errors_.clear();
}

void GamePlatform::endWith(int status)
{
    bridge_.markClosing(status, false);
    // The main thread ends the process; this thread must never run game code again. It cannot
    // be joined from here, so it rests for good without touching anything that will be torn down.
    for (;;)
        pause();
}

void GamePlatform::routineReturned()
{
    bridge_.markClosing(0, true);
}

void GamePlatform::closeSound()
{
    sound_.close();
}

template <typename F>
void GamePlatform::onScreen(F&& f)
{
    const bool drawn = bridge_.withScreen([&](ScreenState& screen) {
        Image* image = screen.images.find(screen.shown);
        if (image == nullptr)
            return false;
        f(*image, screen);
        return true;
    });
    if (!drawn)
        fail(invalidHandleError);
}

ImageHandle GamePlatform::createScreenImage(int width, int height, int depth)
{
    PlatformCall call(*this);
    // The window and the text grid are made for one size of screen.
    if (width != screenWidth || height != screenHeight || depth != screenDepth) {
        fail(illegalFunctionCall);
        return invalidHandle;
    }
    // Without room for the screen image there is no screen to show: the end of a display that
    // cannot be set up.
    ImageHandle handle = invalidHandle;
    bool made = true;
    try {
        Image image(width, height, 0);
        handle = bridge_.withScreen([&](ScreenState& screen) { return screen.images.add(std::move(image)); });
    } catch (const std::bad_alloc&) {
        made = false;
    }
    if (!made)
        endWith(noDisplay_("no display: no memory for the screen image"));
    if (handle == invalidHandle)
        fail(illegalFunctionCall);
    return handle;
}

void GamePlatform::showScreenImage(ImageHandle image)
{
    PlatformCall call(*this);
    const int error = bridge_.withScreen([&](ScreenState& screen) {
        const auto size = screen.images.sizeOf(image);
        if (!size)
            return invalidHandleError;
        if (size->first != screenWidth || size->second != screenHeight)
            return illegalFunctionCall;
        // A picture shown as the screen image is drawn on from now on: it gets pixels of its own.
        if (screen.images.plainImage(image) == nullptr)
            return invalidHandleError;
        screen.shown = image;
        return 0;
    });
    if (error != 0)
        fail(error);
}

ImageHandle GamePlatform::loadPicture(const std::string& path)
{
    PlatformCall call(*this);
    // Decoding and the comparison with the pictures already held take a while: only the look at
    // the store and the hand-over to it hold up the refresh. The pixels compared are never changed
    // once loaded, so they need no lock. A quit asked for meanwhile stops the decoding, and the
    // step's end ends the program.
    try {
        std::optional<Picture> picture = loadPictureFile(path, screenWidth, screenHeight,
            [this] { return bridge_.quitRequested(); });
        if (!picture)
            return invalidHandle;
        const auto others = bridge_.withScreen([](ScreenState& screen) { return screen.images.pictureWholes(); });
        Picture patched = picture->patchedOver(others);
        return bridge_.withScreen([&](ScreenState& screen) { return screen.images.add(std::move(patched)); });
    } catch (const std::bad_alloc&) {
        return invalidHandle;
    }
}

void GamePlatform::freePicture(ImageHandle picture)
{
    PlatformCall call(*this);
    const bool released = bridge_.withScreen([&](ScreenState& screen) {
        if (picture == screen.shown)
            screen.shown = invalidHandle;
        return screen.images.release(picture);
    });
    if (!released)
        fail(invalidHandleError);
}

void GamePlatform::drawPicture(ImageHandle picture)
{
    PlatformCall call(*this);
    const bool drawn = bridge_.withScreen([&](ScreenState& screen) {
        Image* target = screen.images.find(screen.shown);
        if (target == nullptr)
            return false;
        if (const Picture* source = screen.images.findPicture(picture)) {
            drawPictureOver(*target, *source);
            return true;
        }
        const Image* source = screen.images.find(picture);
        if (source == nullptr)
            return false;
        if (source != target)
            drawPictureOver(*target, *source);
        return true;
    });
    if (!drawn)
        fail(invalidHandleError);
}

void GamePlatform::goFullScreen()
{
    PlatformCall call(*this);
    bridge_.requestFullScreen();
}

void GamePlatform::showPointer()
{
    PlatformCall call(*this);
    bridge_.showPointer();
}

void GamePlatform::clearScreen()
{
    PlatformCall call(*this);
    onScreen([](Image& image, ScreenState& screen) { screen.text.clear(image); });
}

void GamePlatform::locate(std::int32_t row, std::int32_t column)
{
    PlatformCall call(*this);
    const bool moved = bridge_.withScreen([&](ScreenState& screen) { return screen.text.locate(row, column); });
    if (!moved)
        fail(illegalFunctionCall);
}

void GamePlatform::print(const std::string& text)
{
    PlatformCall call(*this);
    onScreen([&](Image& image, ScreenState& screen) { screen.text.print(image, text); });
}

void GamePlatform::endLine()
{
    PlatformCall call(*this);
    onScreen([](Image& image, ScreenState& screen) { screen.text.endLine(image); });
}

std::string GamePlatform::readKey()
{
    PlatformCall call(*this);
    std::this_thread::yield();
    const std::optional<KeyEntry> entry = bridge_.keys().pop();
    return entry ? keyText(*entry) : std::string();
}

void GamePlatform::waitForKeyPress()
{
    PlatformCall call(*this);
    KeyQueue& keys = bridge_.keys();
    keys.clearPressSignal();
    bridge_.waitUntil([&] { return keys.pressSignalled(); });
}

MouseRing& GamePlatform::readMouse()
{
    // Noted before the read: a reset that comes after it is one the game has not seen.
    MouseRing& mouse = bridge_.mouse();
    seenResets_ = mouse.resets();
    return mouse;
}

std::int32_t GamePlatform::takeMouseRecord()
{
    PlatformCall call(*this);
    return readMouse().take() ? yes : no;
}

double GamePlatform::mouseX()
{
    PlatformCall call(*this);
    return imageCoordinate(readMouse().current().x, bridge_.origin().x, screenWidth);
}

double GamePlatform::mouseY()
{
    PlatformCall call(*this);
    return imageCoordinate(readMouse().current().y, bridge_.origin().y, screenHeight);
}

std::int32_t GamePlatform::mouseButton(std::int32_t button)
{
    PlatformCall call(*this);
    if (button < 1 || button > 3) {
        fail(illegalFunctionCall);
        return no;
    }
    const std::uint32_t bit = 1u << (button - 1);
    return (readMouse().current().buttons & bit) != 0 ? yes : no;
}

bool GamePlatform::mouseChangedUnseen()
{
    // A display-mode change makes a new current record without a take: a polling game would read
    // its buttons at once (a press held through the change, or the release that came with it).
    MouseRing& mouse = bridge_.mouse();
    return mouse.hasWaiting() || mouse.resets() != seenResets_;
}

void GamePlatform::waitForMouseRecord()
{
    PlatformCall call(*this);
    bridge_.waitUntil([&] { return mouseChangedUnseen(); });
}

void GamePlatform::waitForMouseRecordOrKey()
{
    PlatformCall call(*this);
    KeyQueue& keys = bridge_.keys();
    bridge_.waitUntil([&] { return mouseChangedUnseen() || keys.hasWaiting(); });
}

void GamePlatform::playSoundFile(const std::string& path)
{
    PlatformCall call(*this);
    sound_.play(path);
}

void GamePlatform::wait(double seconds)
{
    PlatformCall call(*this);
    const std::optional<std::uint32_t> milliseconds = waitMilliseconds(seconds);
    if (!milliseconds) {
        fail(illegalFunctionCall);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(*milliseconds));
}

void GamePlatform::seedRandomFromClock()
{
    PlatformCall call(*this);
    random_.seedFromClock();
}

double GamePlatform::nextRandom()
{
    PlatformCall call(*this);
    return random_.next();
}

void GamePlatform::endProgram()
{
    ++callsMade_;
    endWith(0);
}

} // namespace platform
