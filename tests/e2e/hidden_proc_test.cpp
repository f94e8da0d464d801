// hidden_proc_test.cpp -- the real game started by its name through PATH, from another folder, in
// a mount namespace whose /proc is an empty file system: it finds its data/ all the same.
#include "game_session.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace e2e {
namespace {

// The sanitizers read the process's memory map from /proc: a sanitizer build cannot run without it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

// Hides /proc under an empty tmpfs, then runs the script's $0 as PATH finds it.
std::string hideProcThen(const std::string& run)
{
    return "mount -t tmpfs -o size=4k,mode=0555 hidden /proc && ! test -e /proc/self && cd / && " + run;
}

// The way to a mount namespace of one's own here: as root, or through a user namespace; empty
// when neither may hide /proc.
std::vector<std::string> namespaceCommand()
{
    for (std::vector<std::string> command : {std::vector<std::string>{"unshare", "--mount"},
             std::vector<std::string>{"unshare", "--map-root-user", "--mount"}}) {
        std::vector<std::string> probe = command;
        probe.insert(probe.end(), {"sh", "-c", hideProcThen("true")});
        support::Process trial(probe);
        if (trial.waitForExit(std::chrono::seconds(60)) == std::optional<int>(0))
            return command;
    }
    return {};
}

TEST(HiddenProc, theGameStartedThroughPathFindsItsPicturesAndSounds)
{
    if (sanitized)
        GTEST_SKIP() << "the game is built with a sanitizer, which cannot run without /proc";
    const std::vector<std::string> unshare = namespaceCommand();
    if (unshare.empty())
        GTEST_SKIP() << "no mount namespace can be had here to hide /proc in (unshare --mount, as root or with user namespaces)";
    support::TempFolder links;
    ASSERT_FALSE(links.path().empty());
    std::filesystem::create_symlink(buildFolder() + "/quavermimic", links.file("quavermimic"));
    struct Way {
        const char* how;
        std::string run; // $0 is the build's program
    } ways[] = {
        {"the program's own folder on PATH", "PATH=\"${0%/*}\" exec quavermimic"},
        {"a link to it in another folder on PATH", "PATH=/nowhere:" + links.path() + " exec quavermimic"},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.how);
        SessionOptions options;
        options.wrapper = unshare;
        options.wrapper.insert(options.wrapper.end(), {"sh", "-c", hideProcThen(way.run)});
        GameSession session(options);
        ASSERT_EQ(session.trouble(), "");
        // The keyboard picture shows, and the first note with its sound: both come from data/.
        EXPECT_EQ(session.waitForPictureWith("00", {{12, 35, "Get ready..."}}, 60s), "") << session.story();
        const std::optional<std::string> note = session.waitForFirstNote(60s);
        ASSERT_TRUE(note.has_value()) << session.story();
        const Sound heard = session.audio();
        bool sounded = false;
        for (std::size_t frame = 0; frame < heard.frames() && !sounded; ++frame)
            sounded = heard.level(frame) > 0;
        EXPECT_TRUE(sounded) << "the first note was silent: its file was not found";
        EXPECT_FALSE(session.game().waitForExit(std::chrono::milliseconds(0)).has_value()) << session.game().output();
    }
}

} // namespace
} // namespace e2e
