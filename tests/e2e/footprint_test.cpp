// footprint_test.cpp -- what the game keeps in memory on X11, where its window's own pixels serve.
#include "game_session.h"
#include "proc_stats.h"

#include <gtest/gtest.h>

#include <regex>

namespace e2e {
namespace {

// At most this much resident memory in the second turn, on a 640 x 480 desktop.
constexpr long residentLimitKb = 30 * 1024;

// The libraries of a GL driver: the dispatchers (libGL, libGLX, libEGL, libOpenGL, libGLdispatch),
// Mesa's own (libgallium, its DRI drivers, libglapi) and the Vulkan loader.
const std::regex glLibrary(R"((^|/)(libGL|libGLX|libEGL|libOpenGL|libGLdispatch|libgallium|libglapi|libvulkan)[^/]*$|_dri\.so)");

TEST(Footprint, onX11TheSecondTurnFindsNoGlDriverLoadedAndAtMost30MbResident)
{
    GameSession session;
    ASSERT_EQ(session.trouble(), "");
    ASSERT_EQ(session.winTurns(1).size(), 1u) << session.story();
    ASSERT_EQ(session.watchNotes(1).size(), 1u) << "turn 2 played nothing; " << session.story();

    std::string glMapped;
    for (const std::string& file : mappedFiles(session.game().pid()))
        if (std::regex_search(file, glLibrary)) glMapped += " " + file;
    EXPECT_EQ(glMapped, "") << "a GL driver loaded to show the window";
    const long resident = residentKb(session.game().pid());
    RecordProperty("residentKb", int(resident));
    EXPECT_GT(resident, 0);
    EXPECT_LE(resident, residentLimitKb) << "resident memory " << resident << " kB";

    ASSERT_TRUE(session.pressKey("Escape"));
    EXPECT_EQ(session.game().waitForExit(patience), std::optional<int>(0));
}

} // namespace
} // namespace e2e
