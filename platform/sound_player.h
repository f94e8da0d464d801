// sound_player.h -- the one sound stream: each new file ends the one before.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace platform {

// The exit status of a program whose audio output cannot be opened.
constexpr int audioFailureStatus = 10001;

class NoteMixer;

class SoundPlayer {
public:
    // openFailed runs when the audio output cannot be opened at the first play, after a line on
    // standard error that says so; the platform uses it to end the program with audioFailureStatus.
    // It is not expected to return.
    explicit SoundPlayer(std::function<void()> openFailed);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Game thread, never blocks: opens the output on first use (22050 Hz, signed 16-bit, stereo,
    // 1024 frames), reads the file whole, then starts it once at full volume with the next buffer
    // while the sound held fades out over a few milliseconds. A file that does not read as a sound
    // leaves nothing playing, silently.
    void play(const std::string& path);
    // End of the program (any thread): releases the sound and closes the output; later plays do nothing.
    void close();

private:
    // Opens SDL's audio and the mixer's output; false if either cannot be opened.
    bool openOutput();
    // Frees the sounds the mixer has done with.
    void releaseFinished();
    // Gives back SDL's audio subsystem if this player started it.
    void releaseAudioSubsystem();

    std::function<void()> openFailed_;
    std::mutex lock_; // the program's end may close the output while the game thread is starting a note
    std::unique_ptr<NoteMixer> mixer_; // none while the output is closed, or is not 16-bit
    std::vector<Mix_Chunk*> chunks_;   // the notes decoded, freed once the mixer has done with them
    bool open_ = false;
    bool closed_ = false;
    bool startedAudio_ = false;
};

} // namespace platform
