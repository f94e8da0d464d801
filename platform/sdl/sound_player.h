// sound_player.h -- the one sound stream: each new file ends the one before.
#pragma once

#include "sdl/sdl2/event_watch.h"
#include "sdl/sdl2/sdl2_calls.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

struct Mix_Chunk;

namespace platform {

// The exit status of a program whose audio output cannot be opened.
constexpr int audioFailureStatus = 10001;

class NoteMixer;
struct Backing;

class SoundPlayer {
public:
    // openFailed runs when the audio output cannot be opened at the first play, after a line on
    // standard error that says so; the platform uses it to end the program with audioFailureStatus.
    // It is not expected to return. Beneath an SDL 1.2 over sdl2-compat over SDL 3 the player
    // listens to the watch of SDL 2's events for the output device going away.
    SoundPlayer(std::function<void()> openFailed, const Backing& backing, Sdl2EventWatch& watch);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Game thread, never blocks but for opening the output: opens it on first use (signed 16-bit
    // stereo, 11.6 ms a buffer at 22050 Hz on classic SDL 1.2, 5.8 ms at 44100 Hz over SDL 2), reads
    // the file whole, then starts it once at full volume with the next buffer while the sound held
    // fades out over a few milliseconds. A file that does not read as a sound leaves nothing
    // playing, silently. Once nothing has sounded for a tenth of a second
    // after a note (half a second after an opening by prepare() with no note since) the output
    // rests: closed, so that a sound server streams nothing (SDL's disk driver, which would
    // write its file anew, is paused instead); a note opens it again before its first buffer. An
    // output lost on the way (the sound server gone) is said in one line, and the game goes on silent.
    void play(const std::string& path);
    // Any thread, never blocks: a note may come soon (the pointer moves); a resting output opens
    // again meanwhile, so that the note need not wait for it.
    void prepare();
    // End of the program (any thread): the note sounding fades out over a few milliseconds as a cut
    // note does (waiting for the output to take the fade, a tenth of a second or two at most), then
    // the sound is released and the output closed; later plays do nothing.
    void close();

private:
    // Opens SDL's audio and the mixer's output; false if either cannot be opened.
    bool openOutput();
    // Opens the mixer's output on SDL's audio and hooks the notes' mix into it; false if it cannot.
    // The threads the library started since `before` (the process's threads then) are its output's:
    // they are raised as the mixing thread is.
    bool openDevice(const std::vector<pid_t>& before);
    // Unhooks the mix and closes the mixer's output, freeing the sounds (none sounds).
    void closeDevice();
    // With lock_ held: opens a closed resting output again; false (and the output lost) when it cannot.
    bool wakeDevice();
    // With lock_ held: waits until the output opened last has mixed its first few buffers.
    void awaitFirstMixes();
    // With the audio lock held: how many quiet mixes the open output waits before it rests, fewer
    // once a note has been played on it than when it was opened for a note still to come.
    std::size_t quietMixesToRest() const;
    // With lock_ held: whether the open output has stopped asking for buffers.
    bool stalled();
    // With lock_ held: fades out the note sounding and waits until the output has taken the fade.
    void fadeOutSounding();
    // With lock_ held: the output is gone; says so once, and every later play is silent.
    void loseOutput();
    // Ends the listening to SDL 2's events (main thread, at the end).
    void unwatchOutputDevice();
    // The listener, on the thread that pumps SDL 2's events: notes an output device's removal.
    static void seeDeviceEvent(void* player, const void* event);
    // With lock_ held: whether an output device was removed since the last look, and none is left.
    bool deviceGone();
    // The note's sound at the output's format, read whole from its file (nothing for a file that
    // is not a sound): the one kept from its last play while the file holds the same bytes, else
    // converted anew and kept.
    Mix_Chunk* noteOf(const std::string& path);
    // Frees the notes kept (none sounds).
    void forgetNotes();
    // Frees the sounds the mixer has done with.
    void releaseFinished();
    // Gives back SDL's audio subsystem if this player started it.
    void releaseAudioSubsystem();
    // The mixer's music hook, on the audio thread, which holds SDL's audio lock meanwhile: mixes the
    // notes into the library's buffer, and calls for a rest once they have been quiet long enough.
    static void mixNotes(void* player, std::uint8_t* stream, int length);
    // Its own thread, from the output's opening to close(): rests the output when mixNotes() calls
    // for it, and opens a closed one again when prepare() says a note may come.
    void keepOutput();

    std::function<void()> openFailed_;
    std::mutex lock_; // the program's end may close the output while the game thread is starting a note
    std::unique_ptr<NoteMixer> mixer_; // none while the output is closed, or is not 16-bit
    std::vector<Mix_Chunk*> chunks_;   // the notes no longer kept, freed once the mixer has done with them
    struct KnownNote {
        std::string path;
        std::vector<std::uint8_t> bytes; // the file as it was read
        int rate;                        // the output's rate it was converted to
        Mix_Chunk* chunk;
    };
    std::vector<KnownNote> notes_; // the notes kept from their last play
    bool open_ = false;
    bool closed_ = false;
    bool startedAudio_ = false;
    bool resting_ = false; // the output is paused, or closed, until the next note
    bool closesToRest_ = false; // the output rests closed (every driver but disk)
    bool deviceOpen_ = false;   // the mixer's output is open now
    bool lost_ = false;         // the output went away mid-game: silence from then on
    Sdl2EventWatch& watch_;
    std::optional<Sdl2Calls> sdl2_; // the SDL 2 whose events it listens to
    bool watching_ = false;
    std::atomic<bool> deviceRemoved_{false}; // SDL 2 told of an output device's removal

    // The mixes so far and the last one's time and length, kept by the audio thread for the resting one.
    using MixClock = std::chrono::steady_clock;
    int rate_ = 0;
    bool playedSinceOpen_ = false; // a note has been started on the output opened last
    std::uint64_t mixes_ = 0;
    std::uint64_t mixesAtOpen_ = 0; // mixes_ when the device last opened
    MixClock::time_point lastMix_;
    MixClock::duration mixTime_{};

    // The call for a rest (from the audio thread) or a wake (from prepare()) to the keeping thread.
    std::mutex restLock_;
    std::condition_variable restCalled_;
    bool restWanted_ = false;
    bool wakeWanted_ = false;
    bool restEnds_ = false; // the output closes
    std::thread outputKeeper_;
};

} // namespace platform
