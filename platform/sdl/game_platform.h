// game_platform.h -- the platform as the game thread sees it on SDL: the game's side of every service.
//
// It makes no SDL video call: whatever needs the display is handed to the main thread through the
// bridge. Every member runs on the game thread except prepareSound and closeSound.
#pragma once

#include "services/error_slot.h"
#include "platform.h"
#include "services/random_source.h"
#include "sdl/sound_player.h"
#include "services/thread_bridge.h"

#include <functional>
#include <string>

namespace platform {

class GamePlatform final : public Platform {
public:
    // noDisplay says in one line why the game has no screen to show, without taking memory, and
    // gives the exit status for it (the main thread's, for a display that cannot be set up). The
    // backing and the watch of SDL 2's events go to the sound.
    GamePlatform(ThreadBridge& bridge, const Backing& backing, Sdl2EventWatch& watch,
        std::function<int(const char*)> noDisplay);

    ImageHandle createScreenImage(int width, int height, int depth) override;
    void showScreenImage(ImageHandle image) override;
    ImageHandle loadPicture(const std::string& path) override;
    void freePicture(ImageHandle picture) override;
    void drawPicture(ImageHandle picture) override;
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

    // Never returns: the game thread marks the program as closing with status 0 and stops for good.
    [[noreturn]] void endProgram() override;

    // Game thread, after the game's routine returned on its own: the program ends with status 0.
    void routineReturned();
    // Main thread, never blocks: a note may come soon; a resting audio output opens meanwhile.
    void prepareSound() { sound_.prepare(); }
    // Main thread, at the end, once the game thread has stopped: closes the audio output.
    void closeSound();

private:
    class PlatformCall;

    [[noreturn]] void endWith(int status);
    void fail(int errorNumber) { errors_.record(errorNumber); }
    void reportPendingError();
    // The mouse ring, for a read by the game: notes the resets the game has seen by then.
    MouseRing& readMouse();
    // True when a wait for a mouse record is over: a record waits, or the ring was reset since
    // the game's last read of it.
    bool mouseChangedUnseen();
    // Runs f on the screen image that is shown, under the screen lock; 258 when none is.
    template <typename F>
    void onScreen(F&& f);

    ThreadBridge& bridge_;
    std::function<int(const char*)> noDisplay_;
    ErrorSlot errors_;
    int callsMade_ = 0; // platform calls made so far: the error dialog names the failing one by its number
    std::uint64_t seenResets_ = 0; // the mouse ring's resets as of the game's last read of it
    RandomSource random_;
    SoundPlayer sound_;
};

} // namespace platform
