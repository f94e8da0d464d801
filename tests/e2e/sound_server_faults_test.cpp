// sound_server_faults_test.cpp -- the real game when its sound server is not there or goes away:
// the game falls back as SDL's drivers do and ends with one line when nothing opens; a server that
// ends mid-game leaves the game going on in silence, answering every click and key, with one line;
// a sound thread that cannot be had ends the game as a sound output that cannot open.
#include "game_session.h"
#include "patience.h"
#include "proc_stats.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>

namespace e2e {
namespace {

using std::chrono::milliseconds;

std::string textOf(const std::string& path)
{
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The game's own lines (the libraries beneath may say more).
int gameLines(const std::string& text)
{
    int count = 0;
    for (std::size_t at = 0; (at = text.find("quavermimic:", at)) != std::string::npos; ++at)
        count += at == 0 || text[at - 1] == '\n';
    return count;
}

// Runs the game, which ends at its first note for want of sound with its one line in `errors`.
void expectNoSoundEnd(const SessionOptions& options, const std::string& errorFile)
{
    GameSession session(options);
    ASSERT_EQ(session.trouble(), "");
    // An exit status keeps its low eight bits: 10001 reads as 17.
    EXPECT_EQ(session.game().waitForExit(support::patience), std::optional<int>(10001 & 0xFF));
    const std::string errors = textOf(errorFile);
    EXPECT_EQ(gameLines(errors), 1) << errors;
    EXPECT_NE(errors.find("quavermimic: no sound: the audio output cannot be opened"), std::string::npos) << errors;
}

// Runs the game with its standard error into the file, and with no audio driver named, so that
// SDL tries its drivers in its own order.
std::vector<std::string> unnamedDriverInto(const std::string& errors)
{
    return {"env", "-u", "SDL_AUDIODRIVER", "sh", "-c", "exec \"$0\" 2>\"" + errors + "\""};
}

// Where a sound server's clients look for it, but nothing is there: none runs, or its sockets are gone.
enum class NoServer { noneRuns, socketsGone };

void PrintTo(NoServer none, std::ostream* out) { *out << (none == NoServer::noneRuns ? "none runs" : "its sockets gone"); }

class NoSoundServer : public testing::TestWithParam<NoServer> {};

TEST_P(NoSoundServer, endsTheGameAtItsFirstNoteWithOneLineAndStatus10001)
{
    support::TempFolder folder;
    std::unique_ptr<support::SoundServer> server;
    SessionOptions options;
    options.soundServer.reset();
    if (GetParam() == NoServer::socketsGone) {
        server = std::make_unique<support::SoundServer>(support::SoundServerKind::pipewire);
        ASSERT_EQ(server->trouble(), "");
        options.environment = server->environment();
        for (const auto& [name, value] : options.environment)
            if (name == "PIPEWIRE_RUNTIME_DIR") {
                ASSERT_EQ(unlink((value + "/pulse/native").c_str()), 0);
                ASSERT_EQ(unlink((value + "/pipewire-0").c_str()), 0);
            }
    } else {
        std::ofstream(folder.file("client.conf")) << "autospawn = no\n";
        options.environment = {{"PULSE_SERVER", "unix:" + folder.file("native")},
            {"PULSE_CLIENTCONFIG", folder.file("client.conf")}, {"PIPEWIRE_RUNTIME_DIR", folder.path()}};
    }
    options.wrapper = unnamedDriverInto(folder.file("errors"));
    expectNoSoundEnd(options, folder.file("errors"));
}

INSTANTIATE_TEST_SUITE_P(Servers, NoSoundServer, testing::Values(NoServer::noneRuns, NoServer::socketsGone),
    [](const testing::TestParamInfo<NoServer>& info) {
        return std::string(info.param == NoServer::noneRuns ? "noneRuns" : "itsSocketsGone");
    });

// With 64 MiB of address space the game runs, but its first note finds no room for the sound
// output's own thread: that ends the game as an output that cannot open, never with an abort.
TEST(NoSoundThread, endsTheGameAtItsFirstNoteWithOneLineAndStatus10001)
{
    support::TempFolder folder;
    SessionOptions options;
    options.soundServer.reset();
    options.wrapper = {"sh", "-c", "ulimit -v 65536 && exec \"$0\" 2>\"" + folder.file("errors") + "\""};
    expectNoSoundEnd(options, folder.file("errors"));
}

// Where the game stands when its server ends: as it started, full screen on a display of its own
// size, or in its window after an Alt+Enter from full screen on a larger display (a display mode
// set anew, which the libraries beneath make their event watches afresh for).
struct ServerEnd {
    support::SoundServerKind server;
    bool afterAltEnter;
};

void PrintTo(const ServerEnd& end, std::ostream* out)
{
    *out << support::soundServerName(end.server) << (end.afterAltEnter ? " after an Alt+Enter" : "");
}

class SoundServerEnds : public testing::TestWithParam<ServerEnd> {};

// The server is killed while a note sounds; the clicks and keys after it are all answered.
TEST_P(SoundServerEnds, midGameTheGameGoesOnSilentAnsweringClicksAndKeysWithOneLine)
{
    constexpr int largerWidth = 800, largerHeight = 600;
    support::TempFolder folder;
    SessionOptions options;
    options.soundServer = GetParam().server;
    options.wrapper = {"sh", "-c", "exec \"$0\" 2>\"" + folder.file("errors") + "\""};
    if (GetParam().afterAltEnter) {
        options.screenWidth = largerWidth;
        options.screenHeight = largerHeight;
    }
    GameSession session(options);
    ASSERT_EQ(session.trouble(), "");
    if (GetParam().afterAltEnter) {
        // Full screen stands in the middle unscaled (classic SDL 1.2) or scaled to fill (sdl12-compat).
        std::string why;
        ASSERT_TRUE(session.findClearedScreen({{12, 30, "Generating song..."}},
            {centredPlace(largerWidth, largerHeight), fittedPlace(largerWidth, largerHeight)}, support::patience, &why))
            << why;
    }
    ASSERT_TRUE(session.waitForFirstNote().has_value());
    ASSERT_TRUE(session.pressKey("f"));
    ASSERT_EQ(session.waitForClearedScreen({{12, 30, "Free Play mode..."}}), "");
    ASSERT_TRUE(session.watch().waitFor("00", support::patience));
    if (GetParam().afterAltEnter) {
        // With no window manager the 640 x 480 window stands in the display's corner, where
        // neither full screen shows the image: its text there tells that the mode is set.
        ASSERT_TRUE(session.pressKey("alt+Return"));
        session.lookAt(Point{0, 0});
        ASSERT_EQ(session.waitForText(1, 68, "H = Help", support::patience), "") << "no window after Alt+Enter";
        ASSERT_TRUE(session.watch().waitFor("00", support::patience));
    }
    session.watch().skipToNow();
    ASSERT_TRUE(session.clickKey("D1"));
    ASSERT_TRUE(session.watch().waitFor("D1", support::patience));
    session.soundServer()->kill();

    for (const char* key : {"E1", "F1", "G1", "A1"})
        ASSERT_TRUE(session.playKey(key)) << key << " was not answered after the server ended; " << session.story();
    // In free play every note ends a turn, and a turn's end drops the one key waiting then: a key
    // of no command goes first, so that H reaches the command step whether the game is there yet or not.
    ASSERT_TRUE(session.pressKey("x"));
    ASSERT_TRUE(session.pressKey("h"));
    ASSERT_EQ(session.waitForText(28, 26, "PRESS ANY KEY TO CONTINUE", support::patience), "");
    ASSERT_TRUE(session.pressKey("space"));
    ASSERT_TRUE(session.watch().waitFor("00", support::patience));
    // At rest the game spends next to nothing: no thread spins on the lost output.
    const double before = cpuSeconds(session.game().pid());
    std::this_thread::sleep_for(2s);
    EXPECT_LT(cpuSeconds(session.game().pid()) - before, 0.5) << "seconds of processor time in two idle seconds";
    ASSERT_TRUE(session.playKey("B1"));

    ASSERT_TRUE(session.pressKey("Escape"));
    EXPECT_EQ(session.game().waitForExit(support::patience), std::optional<int>(0));
    const std::string errors = textOf(folder.file("errors"));
    EXPECT_EQ(gameLines(errors), 1) << errors;
    EXPECT_NE(errors.find("quavermimic: the sound output was lost"), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(Servers, SoundServerEnds,
    testing::Values(ServerEnd{support::SoundServerKind::pulseaudio, false}, ServerEnd{support::SoundServerKind::pipewire, false},
        ServerEnd{support::SoundServerKind::pulseaudio, true}, ServerEnd{support::SoundServerKind::pipewire, true}),
    [](const testing::TestParamInfo<ServerEnd>& info) {
        return std::string(support::soundServerName(info.param.server)) + (info.param.afterAltEnter ? "AfterAltEnter" : "");
    });

} // namespace
} // namespace e2e
