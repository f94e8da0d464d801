// sound_player.cpp -- the sound stream on SDL_mixer: each note file read once, rebuilt as a plain WAV
// stream at the output's rate, decoded by the mixer's loader, and mixed by our own NoteMixer in place
// of the music.
#include "sdl/sound_player.h"

#include "services/file_bytes.h"
#include "sound/note_mixer.h"
#include "sound/resample.h"
#include "sound/wav_rebuild.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <system_error>
#include <utility>

namespace platform {
namespace {

constexpr int outputRate = 22050;
constexpr Uint16 outputFormat = AUDIO_S16LSB;
constexpr int outputChannels = 2;
constexpr int outputFrames = 1024;

// Quiet mixes before the output rests. The last note's samples may still wait in the library's
// conversion to its device (sdl12-compat), at most a mix's worth: two quiet mixes push them all out,
// so a rest never holds back the end of a note to sound before the next one.
constexpr std::size_t quietMixesBeforeRest = 2;

// How far into the time between two mixes the output is paused, in mixes. sdl12-compat's device
// takes half a mix a buffer, keeping a buffer in hand: paused right after a mix it still holds two
// buffers of silence, which the next note must wait behind; once the device has taken the buffer
// between two mixes it holds one, and the note comes as soon as it would without the rest. For
// classic SDL 1.2, whose device takes a whole mix a buffer, any time is as good.
constexpr double restPhase = 0.75;

// The file's sound converted to the output's format; nothing for a file that is missing, not a
// regular file, too large, not a sound WAV file, or more than the memory left can hold.
Mix_Chunk* loadNote(const std::string& path, int rate)
{
    try {
        const auto bytes = readRegularFile(path, maxSoundFileBytes);
        if (!bytes)
            return nullptr;
        const auto wav = rebuildPlainWav(bytes->data(), bytes->size());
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

} // namespace

SoundPlayer::SoundPlayer(std::function<void()> openFailed) : openFailed_(std::move(openFailed)) {}

SoundPlayer::~SoundPlayer() { close(); }

bool SoundPlayer::openOutput()
{
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        startedAudio_ = true;
    }
    if (Mix_OpenAudio(outputRate, outputFormat, outputChannels, outputFrames) != 0) {
        releaseAudioSubsystem();
        return false;
    }
    open_ = true;
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    // The notes are mixed as 16-bit samples; an output of any other kind stays silent.
    if (Mix_QuerySpec(&rate, &format, &channels) != 0 && format == AUDIO_S16SYS &&
        channels >= 1 && channels <= NoteMixer::maxChannels) {
        mixer_ = std::make_unique<NoteMixer>(channels, rate);
        rate_ = rate;
        // Without a thread to rest it, the output is no output: the same end as one that cannot open.
        try {
            rester_ = std::thread([this] { restWhenQuiet(); });
        } catch (const std::system_error& error) {
            mixer_.reset();
            Mix_CloseAudio();
            open_ = false;
            releaseAudioSubsystem();
            SDL_SetError("no thread to keep the output with: %s", error.code().message().c_str());
            return false;
        }
        Mix_HookMusic(mixNotes, this);
    }
    return true;
}

void SoundPlayer::mixNotes(void* player, std::uint8_t* stream, int length)
{
    SoundPlayer& self = *static_cast<SoundPlayer*>(player);
    NoteMixer& notes = *self.mixer_;
    const auto frameBytes = int(sizeof(std::int16_t)) * notes.channels();
    const auto frames = std::size_t(length / frameBytes);
    notes.mixInto(reinterpret_cast<std::int16_t*>(stream), frames);
    self.lastMix_ = MixClock::now();
    self.mixTime_ = std::chrono::duration_cast<MixClock::duration>(std::chrono::duration<double>(double(frames) / self.rate_));
    ++self.mixes_;
    if (notes.quietMixes() != quietMixesBeforeRest)
        return;
    {
        std::lock_guard<std::mutex> hold(self.restLock_);
        self.restWanted_ = true;
    }
    self.restCalled_.notify_one();
}

void SoundPlayer::restWhenQuiet()
{
    std::unique_lock<std::mutex> wait(restLock_);
    for (;;) {
        restCalled_.wait(wait, [this] { return restWanted_ || restEnds_; });
        if (restEnds_)
            return;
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
                SDL_LockAudio();
                const bool quiet = mixer_->quietMixes() >= quietMixesBeforeRest;
                const bool betweenMixes = mixes_ == mixes;
                SDL_UnlockAudio();
                tryAgain = quiet && !betweenMixes && !resting_ && !closed_; // woken after the next mix
                if (quiet && betweenMixes && !resting_ && !closed_) {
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
    if (closed_)
        return;
    if (!open_ && !openOutput()) {
        sayNoSound();
        hold.unlock(); // the callback ends the program, which may close this player on its way out
        openFailed_();
        return;
    }
    if (!mixer_)
        return;
    // Read and decoded before the note before it is touched, so that the new one starts right
    // where the old one begins to fade.
    Mix_Chunk* chunk = loadNote(path, rate_);
    const std::size_t frameBytes = sizeof(std::int16_t) * std::size_t(mixer_->channels());
    SDL_LockAudio();
    if (chunk)
        mixer_->start(reinterpret_cast<const std::int16_t*>(chunk->abuf), chunk->alen / frameBytes);
    else
        mixer_->start(nullptr, 0); // a missing or unreadable note is silent, and says nothing
    SDL_UnlockAudio();
    // Woken once the note is in the mixer, so that the first buffer the library asks for holds it.
    if (resting_) {
        SDL_PauseAudio(0);
        resting_ = false;
    }
    if (chunk)
        chunks_.push_back(chunk);
    releaseFinished();
}

void SoundPlayer::close()
{
    std::thread rester;
    {
        std::lock_guard<std::mutex> hold(lock_);
        closed_ = true;
        rester = std::move(rester_);
    }
    if (rester.joinable()) {
        {
            std::lock_guard<std::mutex> hold(restLock_);
            restEnds_ = true;
        }
        restCalled_.notify_one();
        rester.join();
    }
    std::lock_guard<std::mutex> hold(lock_);
    if (!open_)
        return;
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    for (Mix_Chunk* chunk : chunks_)
        Mix_FreeChunk(chunk);
    chunks_.clear();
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
