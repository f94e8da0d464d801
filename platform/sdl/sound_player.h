// sound_player.h -- the one sound stream: each new file ends the one before.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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
    // leaves nothing playing, silently. Once nothing has sounded for a few buffers the output rests
    // (the library plays silence without calling the mixer); a note wakes it before its first buffer.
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
    // The mixer's music hook, on the audio thread, which holds SDL's audio lock meanwhile: mixes the
    // notes into the library's buffer, and calls for a rest once they have been quiet long enough.
    static void mixNotes(void* player, std::uint8_t* stream, int length);
    // Its own thread, from the output's opening to close(): rests the output when mixNotes() calls for it.
    void restWhenQuiet();

    std::function<void()> openFailed_;
    std::mutex lock_; // the program's end may close the output while the game thread is starting a note
    std::unique_ptr<NoteMixer> mixer_; // none while the output is closed, or is not 16-bit
    std::vector<Mix_Chunk*> chunks_;   // the notes decoded, freed once the mixer has done with them
    bool open_ = false;
    bool closed_ = false;
    bool startedAudio_ = false;
    bool resting_ = false; // the output is paused until the next note

    // The mixes so far and the last one's time and length, kept by the audio thread for the resting one.
    using MixClock = std::chrono::steady_clock;
    int rate_ = 0;
    std::uint64_t mixes_ = 0;
    MixClock::time_point lastMix_;
    MixClock::duration mixTime_{};

    // The call for a rest, from the audio thread to the resting thread.
    std::mutex restLock_;
    std::condition_variable restCalled_;
    bool restWanted_ = false;
    bool restEnds_ = false; // the output closes
    std::thread rester_;
};

} // namespace platform
