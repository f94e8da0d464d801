// sdl_sound.cpp -- the sound stream on SDL_mixer's music channel: one file at a time, streamed from disk.
#include "sound_player.h"

#include "sound_file_check.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <utility>

namespace platform {
namespace {

constexpr int outputRate = 22050;
constexpr Uint16 outputFormat = AUDIO_S16LSB;
constexpr int outputChannels = 2;
constexpr int outputFrames = 1024;
constexpr int fullVolume = MIX_MAX_VOLUME;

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
    return true;
}

void SoundPlayer::play(const std::string& path)
{
    std::unique_lock<std::mutex> hold(lock_);
    if (closed_)
        return;
    if (!open_ && !openOutput()) {
        hold.unlock(); // the callback ends the program, which may close this player on its way out
        openFailed_();
        return;
    }
    releaseMusic();
    // A WAV file cut short or with a nonsense header makes the mixer play noise or crash: keep it silent.
    if (!soundFileIsSafe(path))
        return;
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music)
        return; // a missing or unreadable note is silent, and says nothing
    music_ = music;
    Mix_VolumeMusic(fullVolume);
    if (Mix_PlayMusic(music, 1) != 0)
        releaseMusic();
}

void SoundPlayer::close()
{
    std::lock_guard<std::mutex> hold(lock_);
    closed_ = true;
    if (!open_)
        return;
    releaseMusic();
    Mix_CloseAudio();
    open_ = false;
    releaseAudioSubsystem();
}

void SoundPlayer::releaseMusic()
{
    if (!music_)
        return;
    Mix_HaltMusic();
    Mix_FreeMusic(static_cast<Mix_Music*>(music_));
    music_ = nullptr;
}

void SoundPlayer::releaseAudioSubsystem()
{
    if (!startedAudio_)
        return;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    startedAudio_ = false;
}

} // namespace platform
