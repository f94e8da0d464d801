// sound_player.cpp -- the sound stream on SDL_mixer: each note file read once, rebuilt as a plain WAV
// stream at the output's rate, decoded by the mixer's loader, and mixed by our own NoteMixer in place
// of the music.
#include "sdl/sound_player.h"

#include "sdl/backing.h"

#include "services/file_bytes.h"
#include "services/thread_start.h"
#include "sound/note_mixer.h"
#include "sound/resample.h"
#include "sound/wav_rebuild.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace platform {
namespace {

constexpr Uint16 outputFormat = AUDIO_S16LSB;
constexpr int outputChannels = 2;

// The output asked of the library: 11.6 ms a buffer (512 frames at 22050 Hz on classic SDL 1.2,
// whose sound server driver hands the server buffers of half the frames asked), so a click's note
// waits for the next one, on average half of it. Over SDL 2 the device runs at 44100 Hz with 5.8 ms
// buffers (256 frames). SDL 2's PulseAudio driver asks the server for no more latency than one
// buffer: of 512 frames the server held 5.8 ms for the stream and 2.9 ms in its sink, and on a
// loaded machine a mix a few milliseconds late left silence inside a note. Asked through the sound
// library's own setting for 12 ms (prepareLibraryEnvironment), it holds 9 ms of 256-frame buffers and 2.9 ms in the sink:
// about as late a note as 512 frames (it waits half a mix less for the next one), and no note
// broke. On classic SDL 1.2 256 frames break notes through PipeWire's PulseAudio service. The
// frames stay a power of two: asked for 384, SDL 2.26 writes past the buffer it mixes into.
constexpr int overSdl2Frames = 256;
struct OutputShape {
    int rate;
    int frames;
};
OutputShape outputShape()
{
    // An SDL 1.2 over SDL 2 runs the device at the sound server's rate; asked for 22050 Hz, SDL 2
    // resamples as it plays, through a stream that holds back some 35 ms. At 44100 Hz the notes
    // are converted once, as they load, and reach the server as they are mixed.
    if (runningLibrary() == Backing::Library::overSdl2)
        return {44100, overSdl2Frames};
    return {22050, 512};
}

// How long the output stays quiet before it rests. Once a note has ended it rests soon: a silent
// stream costs the game and the sound server a wake every buffer, and the player's next note comes
// after the pointer moves, which opens the output again (the game's notes within a playback, a
// jingle or a run of clicks cut each other and leave no quiet). Opened by the pointer with no note
// since, it waits longer for the click on its way. At least two quiet mixes either way: the last
// note's samples may still wait in the library's conversion to its device (sdl12-compat), at most
// a mix's worth, and two push them all out.
constexpr double quietSecondsAfterNote = 0.1;
constexpr double quietSecondsBeforeRest = 0.5;
constexpr std::size_t leastQuietMixes = 2;

// A stream just opened may lose its first buffers while the sound server starts it: a note waits
// for these many mixes of silence first (at most the time after them).
constexpr std::uint64_t firstMixes = 2;
constexpr std::chrono::milliseconds firstMixesWait{100};

// A note's sound at the output's format is kept from one play to the next while its file holds the
// same bytes, up to this size (some 12 s at 44100 Hz), so that a click's note need not be converted
// again (about 2.5 ms at 44100 Hz) before it sounds.
constexpr Uint32 maxKnownNoteBytes = 2u * 1024 * 1024;

// How long the program's end waits for the sounding note's fade to reach the output, at most.
constexpr std::chrono::milliseconds closingFadeWait{200};

// An open output that has asked for no buffer for this long has stopped: a loaded machine delays a
// mix by milliseconds, not by a second.
constexpr std::chrono::seconds stallTime{1};

// How far into the time between two mixes a paused rest begins, in mixes. sdl12-compat's device
// takes half a mix a buffer, keeping a buffer in hand: paused right after a mix it still holds two
// buffers of silence, which the next note must wait behind; once the device has taken the buffer
// between two mixes it holds one, and the note comes as soon as it would without the rest. For
// classic SDL 1.2, whose device takes a whole mix a buffer, any time is as good.
constexpr double restPhase = 0.75;

// The mixing thread's real-time priority, below a sound server's own (PulseAudio's 5, PipeWire's 88):
// the server's thread that takes a buffer comes first, then the one that mixes the next.
constexpr int mixingPriority = 4;

// Puts a thread (0: the calling one) at real-time priority where the system grants it, as a desktop
// grants it its sound server, so that busy programs beside the game never hold a mix up past the
// buffer the server plays meanwhile. A thread that is real-time already (a sound server's client
// thread) keeps its own; one not granted it runs as before.
void raiseAudioThread(pid_t thread)
{
    if (sched_getscheduler(thread) != SCHED_OTHER)
        return;
    sched_param param{};
    param.sched_priority = mixingPriority;
    sched_setscheduler(thread, SCHED_RR | SCHED_RESET_ON_FORK, &param);
}

// The ids of this process's threads now.
std::vector<pid_t> processThreads()
{
    std::vector<pid_t> threads;
    std::error_code trouble;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", trouble))
        threads.push_back(pid_t(std::atol(entry.path().filename().c_str())));
    return threads;
}

// Raises the threads the audio library started since `before`.
// Beside the thread that mixes, a library speaking to a sound server waits for the server's calls
// on threads of its own (SDL 2's PulseAudio main loop; PipeWire's loops, which hand the server each
// cycle's buffer): one of those held up by busy programs for a cycle leaves silence in the note.
void raiseOutputThreads(const std::vector<pid_t>& before)
{
    for (const pid_t thread : processThreads())
        if (std::find(before.begin(), before.end(), thread) == before.end())
            raiseAudioThread(thread);
}

// The file's bytes read whole; nothing for a file that is missing, not a regular file, too large,
// or more than the memory left can hold.
std::optional<std::vector<std::uint8_t>> readNoteFile(const std::string& path)
{
    try {
        return readRegularFile(path, maxSoundFileBytes);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

// A note file's sound converted to the output's format; nothing for bytes that are not a sound WAV
// file, or more than the memory left can hold.
Mix_Chunk* loadNote(const std::vector<std::uint8_t>& bytes, int rate)
{
    try {
        auto wav = rebuildPlainWav(bytes.data(), bytes.size());
        if (!wav)
            return nullptr;
        // Work-around (SDL 1.2.15): its rate conversion keeps pitch and length only between rates a power of two apart.
        const std::vector<char> atRate = plainWavAtRate(std::move(*wav), std::uint32_t(rate));
        // The mixer's loader is safe on the plain stream, which holds nothing but what it reads.
        SDL_RWops* source = SDL_RWFromConstMem(atRate.data(), int(atRate.size()));
        return source ? Mix_LoadWAV_RW(source, 1) : nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The one line a player sees when the game ends for want of sound, naming the setting that helps.
void sayNoSound()
{
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const std::string chosen = driver ? std::string(" with SDL_AUDIODRIVER=") + driver : std::string();
    std::fprintf(stderr,
                 "quavermimic: no sound: the audio output cannot be opened%s (%s); set SDL_AUDIODRIVER to "
                 "another audio driver, or to dummy to play in silence\n",
                 chosen.c_str(), SDL_GetError());
}

// The line for an output that went away while the game played on.
void sayOutputLost()
{
    std::fprintf(stderr, "quavermimic: the sound output was lost (%s); the game goes on without sound\n",
                 SDL_GetError());
}

} // namespace

SoundPlayer::SoundPlayer(std::function<void()> openFailed, const Backing& backing, Sdl2EventWatch& watch)
    : openFailed_(std::move(openFailed)), watch_(watch)
{
    const std::optional<Sdl2Calls>& sdl2 = backing.sdl2;
    // Work-around (SDL 3.4): a lost device goes on asking for buffers, so only its removal event tells.
    if (!sdl2 || !sdl2->overSdl3 || sdl2->countAudioDevices == nullptr)
        return;
    sdl2_ = sdl2;
    watching_ = watch_.listen(&SoundPlayer::seeDeviceEvent, this);
}

SoundPlayer::~SoundPlayer() { close(); }

bool SoundPlayer::openOutput()
{
    // A device that went away before the output opens leaves it on the one it opens on.
    deviceRemoved_ = false;
    const std::vector<pid_t> before = processThreads();
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        startedAudio_ = true;
    }
    if (!openDevice(before)) {
        releaseAudioSubsystem();
        return false;
    }
    open_ = true;
    // The disk driver writes its file anew at each opening: it rests paused, where it costs no server.
    char driver[32] = "";
    closesToRest_ = SDL_AudioDriverName(driver, sizeof driver) && std::string(driver) != "disk";
    if (mixer_) {
        if (const std::optional<std::string> trouble = startThread(outputKeeper_, [this] { keepOutput(); })) {
            // Without a thread to keep it, the output is no output: the same end as one that cannot open.
            closeDevice();
            mixer_.reset();
            open_ = false;
            releaseAudioSubsystem();
            SDL_SetError("no thread to keep the output with: %s", trouble->c_str());
            return false;
        }
    }
    return true;
}

void SoundPlayer::unwatchOutputDevice()
{
    if (watching_)
        watch_.stopListening(this);
    watching_ = false;
}

void SoundPlayer::seeDeviceEvent(void* player, const void* event)
{
    if (Sdl2Calls::outputDeviceRemoved(event))
        static_cast<SoundPlayer*>(player)->deviceRemoved_ = true;
}

bool SoundPlayer::deviceGone()
{
    // A device of several going away leaves the output on another (SDL moves it to the new default).
    return deviceRemoved_.exchange(false) && sdl2_->countAudioDevices(0) == 0;
}

bool SoundPlayer::openDevice(const std::vector<pid_t>& before)
{
    const OutputShape shape = outputShape();
    if (Mix_OpenAudio(shape.rate, outputFormat, outputChannels, shape.frames) != 0)
        return false;
    deviceOpen_ = true;
    raiseOutputThreads(before);
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    // The notes are mixed as 16-bit samples; an output of any other kind stays silent.
    if (Mix_QuerySpec(&rate, &format, &channels) != 0 && format == AUDIO_S16SYS &&
        channels >= 1 && channels <= NoteMixer::maxChannels) {
        try {
            mixer_ = std::make_unique<NoteMixer>(channels, rate);
        } catch (const std::bad_alloc&) {
            closeDevice();
            mixer_.reset();
            SDL_SetError("no memory to mix the notes in");
            return false;
        }
        rate_ = rate;
        SDL_LockAudio();
        mixesAtOpen_ = mixes_;
        playedSinceOpen_ = false;
        SDL_UnlockAudio();
        Mix_HookMusic(mixNotes, this);
    } else {
        mixer_.reset();
    }
    return true;
}

void SoundPlayer::closeDevice()
{
    if (!deviceOpen_)
        return;
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    deviceOpen_ = false;
    for (Mix_Chunk* chunk : chunks_)
        Mix_FreeChunk(chunk);
    chunks_.clear();
    if (mixer_)
        mixer_->clear();
}

bool SoundPlayer::wakeDevice()
{
    if (!resting_ || closed_ || lost_)
        return !lost_;
    if (!deviceOpen_ && (!openDevice(processThreads()) || !mixer_)) {
        loseOutput();
        return false;
    }
    resting_ = false;
    SDL_PauseAudio(0);
    return true;
}

void SoundPlayer::loseOutput()
{
    if (lost_)
        return;
    sayOutputLost();
    lost_ = true;
    resting_ = false;
    closeDevice();
}

void SoundPlayer::awaitFirstMixes()
{
    const auto giveUp = MixClock::now() + firstMixesWait;
    for (;;) {
        SDL_LockAudio();
        const bool started = mixes_ >= mixesAtOpen_ + firstMixes;
        SDL_UnlockAudio();
        if (started || MixClock::now() > giveUp)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::size_t SoundPlayer::quietMixesToRest() const
{
    // Counted in the mixes the library asks for, which classic SDL 1.2's sound server driver makes
    // half the frames asked.
    const double quietSeconds = playedSinceOpen_ ? quietSecondsAfterNote : quietSecondsBeforeRest;
    const double mixSeconds = std::chrono::duration<double>(mixTime_).count();
    return mixSeconds > 0 ? std::max(leastQuietMixes, std::size_t(quietSeconds / mixSeconds)) : leastQuietMixes;
}

bool SoundPlayer::stalled()
{
    if (resting_)
        return false;
    SDL_LockAudio();
    const bool mixed = mixes_ > mixesAtOpen_;
    const MixClock::time_point last = lastMix_;
    SDL_UnlockAudio();
    return mixed && MixClock::now() - last > stallTime;
}

void SoundPlayer::prepare()
{
    {
        std::lock_guard<std::mutex> hold(restLock_);
        wakeWanted_ = true;
    }
    restCalled_.notify_one();
}

void SoundPlayer::mixNotes(void* player, std::uint8_t* stream, int length)
{
    SoundPlayer& self = *static_cast<SoundPlayer*>(player);
    if (self.mixes_ == self.mixesAtOpen_)
        raiseAudioThread(0);
    NoteMixer& notes = *self.mixer_;
    const auto frameBytes = int(sizeof(std::int16_t)) * notes.channels();
    const auto frames = std::size_t(length / frameBytes);
    notes.mixInto(reinterpret_cast<std::int16_t*>(stream), frames);
    self.lastMix_ = MixClock::now();
    self.mixTime_ = std::chrono::duration_cast<MixClock::duration>(std::chrono::duration<double>(double(frames) / self.rate_));
    ++self.mixes_;
    if (notes.quietMixes() != self.quietMixesToRest())
        return;
    {
        std::lock_guard<std::mutex> hold(self.restLock_);
        self.restWanted_ = true;
    }
    self.restCalled_.notify_one();
}

void SoundPlayer::keepOutput()
{
    std::unique_lock<std::mutex> wait(restLock_);
    for (;;) {
        restCalled_.wait(wait, [this] { return restWanted_ || wakeWanted_ || restEnds_; });
        if (restEnds_)
            return;
        if (wakeWanted_) {
            wakeWanted_ = false;
            wait.unlock();
            {
                std::lock_guard<std::mutex> hold(lock_);
                if (resting_ && !deviceOpen_)
                    wakeDevice();
            }
            wait.lock();
            continue;
        }
        restWanted_ = false;
        for (bool tryAgain = true; tryAgain;) {
            wait.unlock();
            SDL_LockAudio();
            const std::uint64_t mixes = mixes_;
            const MixClock::time_point due =
                lastMix_ + std::chrono::duration_cast<MixClock::duration>(mixTime_ * restPhase);
            SDL_UnlockAudio();
            wait.lock();
            if (restCalled_.wait_until(wait, due, [this] { return restEnds_; }))
                return;
            wait.unlock();
            {
                // No note starts meanwhile; one that started since the call has ended the quiet.
                std::lock_guard<std::mutex> hold(lock_);
                bool quiet = false, betweenMixes = false;
                if (deviceOpen_) {
                    SDL_LockAudio();
                    quiet = mixer_->quietMixes() >= quietMixesToRest();
                    betweenMixes = mixes_ == mixes;
                    SDL_UnlockAudio();
                }
                const bool rest = quiet && !resting_ && !closed_ && !lost_;
                tryAgain = rest && !betweenMixes; // woken after the next mix
                if (rest && betweenMixes) {
                    if (closesToRest_)
                        closeDevice();
                    else
                        SDL_PauseAudio(1);
                    resting_ = true;
                }
            }
            wait.lock();
        }
    }
}

void SoundPlayer::play(const std::string& path)
{
    std::unique_lock<std::mutex> hold(lock_);
    if (closed_ || lost_)
        return;
    if (!open_ && !openOutput()) {
        sayNoSound();
        hold.unlock(); // the callback ends the program, which may close this player on its way out
        openFailed_();
        return;
    }
    // The library stops its output for good when the device or the server behind it goes away;
    // one library's driver stops asking for buffers instead, and SDL 3 goes on asking but tells
    // of the device's removal.
    if (watching_ && deviceGone()) {
        SDL_SetError("the audio device went away");
        loseOutput();
        return;
    }
    if (deviceOpen_ && (SDL_GetAudioStatus() == SDL_AUDIO_STOPPED || stalled())) {
        loseOutput();
        return;
    }
    if (!mixer_)
        return;
    // Read and decoded (at the output's format, so with the output open) before the note before it
    // is touched, so that the new one starts right where the old one begins to fade.
    if (resting_ && !deviceOpen_ && !wakeDevice())
        return;
    Mix_Chunk* chunk = noteOf(path);
    awaitFirstMixes();
    const std::size_t frameBytes = sizeof(std::int16_t) * std::size_t(mixer_->channels());
    SDL_LockAudio();
    playedSinceOpen_ = true;
    if (chunk)
        mixer_->start(reinterpret_cast<const std::int16_t*>(chunk->abuf), chunk->alen / frameBytes);
    else
        mixer_->start(nullptr, 0); // a missing or unreadable note is silent, and says nothing
    SDL_UnlockAudio();
    // Woken once the note is in the mixer, so that the first buffer the library asks for holds it.
    wakeDevice();
    releaseFinished();
}

Mix_Chunk* SoundPlayer::noteOf(const std::string& path)
{
    std::optional<std::vector<std::uint8_t>> bytes = readNoteFile(path);
    if (!bytes)
        return nullptr;
    const auto known = std::find_if(notes_.begin(), notes_.end(), [&](const KnownNote& note) { return note.path == path; });
    if (known != notes_.end() && known->rate == rate_ && known->bytes == *bytes)
        return known->chunk;
    Mix_Chunk* chunk = loadNote(*bytes, rate_);
    // The sound it replaces is freed once the mixer has done with it.
    if (known != notes_.end()) {
        chunks_.push_back(known->chunk);
        notes_.erase(known);
    }
    if (!chunk)
        return nullptr;
    if (chunk->alen > maxKnownNoteBytes) {
        chunks_.push_back(chunk);
        return chunk;
    }
    try {
        notes_.push_back({path, std::move(*bytes), rate_, chunk});
    } catch (const std::bad_alloc&) {
        chunks_.push_back(chunk);
    }
    return chunk;
}

void SoundPlayer::forgetNotes()
{
    for (const KnownNote& note : notes_)
        Mix_FreeChunk(note.chunk);
    notes_.clear();
}

void SoundPlayer::fadeOutSounding()
{
    if (!deviceOpen_ || !mixer_ || resting_ || lost_ || SDL_GetAudioStatus() != SDL_AUDIO_PLAYING)
        return;
    SDL_LockAudio();
    const bool sounding = mixer_->sounding();
    if (sounding)
        mixer_->start(nullptr, 0);
    SDL_UnlockAudio();
    if (!sounding)
        return;
    // The fade ends within a mix or two; the output has taken that mix once it asks for the next.
    const auto giveUp = MixClock::now() + closingFadeWait;
    std::optional<std::uint64_t> quietAt;
    for (;;) {
        SDL_LockAudio();
        if (!quietAt && !mixer_->sounding())
            quietAt = mixes_;
        const bool taken = quietAt && mixes_ > *quietAt;
        SDL_UnlockAudio();
        if (taken || MixClock::now() > giveUp || SDL_GetAudioStatus() != SDL_AUDIO_PLAYING)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void SoundPlayer::close()
{
    std::thread keeper;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // The note sounding at the end (Esc, the close button, Alt+F4) fades out as a cut note does.
        if (!closed_)
            fadeOutSounding();
        closed_ = true;
        keeper = std::move(outputKeeper_);
    }
    if (keeper.joinable()) {
        {
            std::lock_guard<std::mutex> hold(restLock_);
            restEnds_ = true;
        }
        restCalled_.notify_one();
        keeper.join();
    }
    std::lock_guard<std::mutex> hold(lock_);
    unwatchOutputDevice();
    if (!open_)
        return;
    closeDevice();
    forgetNotes();
    mixer_.reset();
    open_ = false;
    resting_ = false;
    releaseAudioSubsystem();
}

void SoundPlayer::releaseFinished()
{
    SDL_LockAudio();
    const auto finished = std::stable_partition(chunks_.begin(), chunks_.end(), [&](Mix_Chunk* chunk) {
        return mixer_->uses(reinterpret_cast<const std::int16_t*>(chunk->abuf));
    });
    SDL_UnlockAudio();
    std::for_each(finished, chunks_.end(), Mix_FreeChunk);
    chunks_.erase(finished, chunks_.end());
}

void SoundPlayer::releaseAudioSubsystem()
{
    if (!startedAudio_)
        return;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    startedAudio_ = false;
}

} // namespace platform
