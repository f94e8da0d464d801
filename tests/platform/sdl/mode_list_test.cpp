// mode_list_test.cpp -- reading SDL's answer to the list of full-screen modes.
#include "sdl/display.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ModeList, SdlsAnswersBecomeSizesToChooseFrom)
{
    SDL_Rect large{0, 0, 1024, 768};
    SDL_Rect small{0, 0, 800, 600};
    SDL_Rect* listed[] = {&large, &small, nullptr};
    EXPECT_EQ(listedSizes(listed), (std::vector<DisplaySize>{{1024, 768}, {800, 600}}));
    EXPECT_EQ(chooseFullScreenMode(listedSizes(listed)), (DisplaySize{800, 600}));

    SDL_Rect* empty[] = {nullptr};
    EXPECT_TRUE(listedSizes(empty).empty());
    // No modes, or "any size": nothing to choose, so the game stays in its window.
    EXPECT_TRUE(listedSizes(nullptr).empty());
    EXPECT_TRUE(listedSizes(reinterpret_cast<SDL_Rect**>(-1)).empty());
    EXPECT_FALSE(chooseFullScreenMode(listedSizes(reinterpret_cast<SDL_Rect**>(-1))));
}

} // namespace
} // namespace platform
