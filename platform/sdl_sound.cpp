// sdl_sound.cpp -- the sound stream on SDL_mixer: each note file read once, rebuilt as a plain WAV
// stream, decoded by the mixer's loader, and mixed by our own NoteMixer in place of the music.
#include "sound_player.h"

#include "file_bytes.h"
#include "note_mixer.h"
#include "wav_stream.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>

namespace platform {
namespace {

constexpr int outputRate = 22050;
constexpr Uint16 outputFormat = AUDIO_S16LSB;
constexpr int outputChannels = 2;
constexpr int outputFrames = 1024;

// The mixer's music hook, on the audio thread, which holds SDL's audio lock meanwhile.
void mixNotes(void* mixer, Uint8* stream, int length)
{
    auto& notes = *static_cast<NoteMixer*>(mixer);
    const auto frameBytes = int(sizeof(std::int16_t)) * notes.channels();
    notes.mixInto(reinterpret_cast<std::int16_t*>(stream), std::size_t(length / frameBytes));
}

// The file's sound converted to the output's format; nothing for a file that is missing, not a
// regular file, too large, not a sound WAV file, or more than the memory left can hold.
Mix_Chunk* loadNote(const std::string& path)
{
    try {
        const auto bytes = readRegularFile(path, maxSoundFileBytes);
        if (!bytes)
            return nullptr;
        const auto wav = canonicalWav(bytes->data(), bytes->size());
        if (!wav)
            return nullptr;
        // The mixer's loader is safe on the plain stream, which holds nothing but what it reads.
        SDL_RWops* source = SDL_RWFromConstMem(wav->data(), int(wav->size()));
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
        Mix_HookMusic(mixNotes, mixer_.get());
    }
    return true;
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
    Mix_Chunk* chunk = loadNote(path);
    const std::size_t frameBytes = sizeof(std::int16_t) * std::size_t(mixer_->channels());
    SDL_LockAudio();
    if (chunk)
        mixer_->start(reinterpret_cast<const std::int16_t*>(chunk->abuf), chunk->alen / frameBytes);
    else
        mixer_->start(nullptr, 0); // a missing or unreadable note is silent, and says nothing
    SDL_UnlockAudio();
    if (chunk)
        chunks_.push_back(chunk);
    releaseFinished();
}

void SoundPlayer::close()
{
    std::lock_guard<std::mutex> hold(lock_);
    closed_ = true;
    if (!open_)
        return;
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    for (Mix_Chunk* chunk : chunks_)
        Mix_FreeChunk(chunk);
    chunks_.clear();
    mixer_.reset();
    open_ = false;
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
