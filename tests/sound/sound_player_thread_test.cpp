// sound_player_thread_test.cpp -- the program's end closing the sound output while the game thread starts notes.
#include "sound_player.h"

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
            platform::SoundPlayer player([] { _exit(platform::audioFailureStatus); });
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

} // namespace
