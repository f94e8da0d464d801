// sound_player.h -- the one sound stream: each new file ends the one before.
#pragma once

#include <functional>
#include <mutex>
#include <string>

namespace platform {

// The exit status of a program whose audio output cannot be opened.
constexpr int audioFailureStatus = 10001;

class SoundPlayer {
public:
    // openFailed runs when the audio output cannot be opened at the first play; the platform
    // uses it to end the program with audioFailureStatus. It is not expected to return.
    explicit SoundPlayer(std::function<void()> openFailed);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Game thread, never blocks: opens the output on first use (22050 Hz, signed 16-bit, stereo,
    // 1024 frames), releases the sound held (stopping it), then streams the file once at volume 128.
    // A file that does not open leaves nothing playing, silently.
    void play(const std::string& path);
    // End of the program (any thread): releases the sound and closes the output; later plays do nothing.
    void close();

private:
    // Opens SDL's audio and the mixer's output; false if either cannot be opened.
    bool openOutput();
    // Stops and frees the sound held, if any.
    void releaseMusic();
    // Gives back SDL's audio subsystem if this player started it.
    void releaseAudioSubsystem();

    std::function<void()> openFailed_;
    std::mutex lock_; // the program's end may close the output while the game thread is starting a note
    void* music_ = nullptr; // Mix_Music*, kept out of this header
    bool open_ = false;
    bool closed_ = false;
    bool startedAudio_ = false;
};

} // namespace platform
