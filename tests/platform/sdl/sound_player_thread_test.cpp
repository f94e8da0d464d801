// sound_player_thread_test.cpp -- the program's end closing the sound output while the game thread starts notes.
#include "sdl/sound_player.h"
#include "windowless_player.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace {

TEST(SoundPlayerThreadDeathTest, ClosingWhileNotesStartIsSafeAndFinal)
{
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            soundtest::WindowlessPlayer windowless;
            platform::SoundPlayer& player = windowless.player;
            std::thread game([&] {
                for (int i = 0; i < 40; ++i) {
                    player.play(i % 2 ? "data/c1.wav" : "data/d1.wav");
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            player.close();
            game.join();
            // Whatever the game thread tried after the end, the output stayed closed.
            _exit(Mix_QuerySpec(nullptr, nullptr, nullptr) == 0 ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}

// A missing note silences the one before, so the output rests half a second later; the next note,
// or the pointer moving, wakes it. The game thread and the pointer go through that again and again,
// and the end comes while they do.
TEST(SoundPlayerThreadDeathTest, RestingAndWakingBetweenNotesIsSafe)
{
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            soundtest::WindowlessPlayer windowless;
            platform::SoundPlayer& player = windowless.player;
            for (int i = 0; i < 8; ++i) {
                player.play("data/c1.wav");
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                player.play("data/missing.wav");
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                while (SDL_GetAudioStatus() == SDL_AUDIO_PLAYING) { // paused, or closed
                    if (std::chrono::steady_clock::now() > giveUp)
                        _exit(5); // the output never rested
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            }
            std::thread game([&] {
                for (int i = 0; i < 20; ++i) {
                    player.play(i % 2 ? "data/c1.wav" : "data/missing.wav");
                    std::this_thread::sleep_for(std::chrono::milliseconds(10 * (i % 4)));
                }
            });
            std::thread pointer([&] {
                for (int i = 0; i < 40; ++i) {
                    player.prepare();
                    std::this_thread::sleep_for(std::chrono::milliseconds(5 * (i % 3)));
                }
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            player.close();
            game.join();
            pointer.join();
            _exit(Mix_QuerySpec(nullptr, nullptr, nullptr) == 0 ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
