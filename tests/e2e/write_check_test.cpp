// write_check_test.cpp -- the game writes nothing: no file is opened for writing from start to quit.
#include "game_session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <regex>

namespace e2e {
namespace {

using std::chrono::milliseconds;

struct Opening {
    std::string call;
    std::string path;
    std::string flags;
};

// The file openings of a trace made with `strace -f -e trace=open,openat,openat2,creat`.
std::vector<Opening> openingsIn(std::istream& trace)
{
    // pid call(...path..., flags...  -- the rest of the line (result, "<unfinished ...>") is not needed.
    static const std::regex opening(R"re(^\d+\s+(open|openat|openat2|creat)\((?:[^,"]*,\s*)?"([^"]*)"(.*)$)re");
    std::vector<Opening> openings;
    std::string line;
    std::smatch match;
    while (std::getline(trace, line))
        if (std::regex_search(line, match, opening)) openings.push_back({match[1], match[2], match[3]});
    return openings;
}

bool hasFlag(const Opening& opening, const char* flag) { return opening.flags.find(flag) != std::string::npos; }

// The devices a GL driver speaks to its graphics hardware and shares buffers through: it opens
// them read-write to send commands, which writes no file. A sound device is not one of them.
bool graphicsDriverDevice(const std::string& path)
{
    if (path.find("/..") != std::string::npos) return false;
    for (const char* prefix : {"/dev/dri/", "/dev/dma_heap/"})
        if (path.rfind(prefix, 0) == 0) return true;
    return path == "/dev/udmabuf";
}

bool forWriting(const Opening& opening)
{
    if (opening.call == "creat") return true;
    for (const char* flag : {"O_CREAT", "O_TRUNC", "O_APPEND"})
        if (hasFlag(opening, flag)) return true;
    if (graphicsDriverDevice(opening.path)) return false;
    return hasFlag(opening, "O_WRONLY") || hasFlag(opening, "O_RDWR");
}

struct TraceLine {
    const char* line;
    const char* path; // "" when the line is no opening
    bool writing;
};

// The reader of the trace must see every form strace writes, or the check below proves nothing.
const TraceLine traceLines[] = {
    {R"(101 openat(AT_FDCWD, "data/_00.jpg", O_RDONLY) = 5)", "data/_00.jpg", false},
    {R"(101 openat(AT_FDCWD, "/tmp/x", O_WRONLY|O_CREAT|O_TRUNC, 0666) = 6)", "/tmp/x", true},
    {R"(102 open("/dev/dsp", O_RDWR|O_NONBLOCK <unfinished ...>)", "/dev/dsp", true},
    {R"(103 creat("/tmp/y", 0644) = 7)", "/tmp/y", true},
    {R"(103 openat2(AT_FDCWD, "/tmp/z", {flags=O_RDONLY|O_APPEND, mode=0}, 24) = 8)", "/tmp/z", true},
    {R"(105 openat(AT_FDCWD, "/dev/udmabuf", O_RDWR) = -1 ENOENT (No such file or directory))", "/dev/udmabuf", false},
    {R"(105 openat(AT_FDCWD, "/dev/dri/renderD128", O_RDWR|O_CLOEXEC) = 9)", "/dev/dri/renderD128", false},
    {R"(105 openat(AT_FDCWD, "/dev/dri/../../tmp/w", O_RDWR) = 9)", "/dev/dri/../../tmp/w", true},
    {R"(105 openat(AT_FDCWD, "/dev/dri/card0", O_RDWR|O_CREAT, 0600) = 9)", "/dev/dri/card0", true},
    {R"(104 <... openat resumed>) = 3)", "", false},
    {R"(104 read(3, "open(", 5) = 5)", "", false},
};

TEST(WriteCheck, theTraceReaderFindsEveryOpeningAndItsFlags)
{
    for (const auto& entry : traceLines) {
        SCOPED_TRACE(entry.line);
        std::istringstream trace(entry.line);
        const auto openings = openingsIn(trace);
        if (!*entry.path) {
            EXPECT_TRUE(openings.empty());
            continue;
        }
        ASSERT_EQ(openings.size(), 1u);
        EXPECT_EQ(openings.front().path, entry.path);
        EXPECT_EQ(forWriting(openings.front()), entry.writing);
    }
}

TEST(WriteCheck, fromStartUpThroughAFewNotesToEscapeTheGameOpensNoFileForWriting)
{
    support::TempFolder traceFolder;
    const std::string trace = traceFolder.file("trace");
    SessionOptions options;
    options.environment = {{"SDL_AUDIODRIVER", "dummy"}};
    options.wrapper = {"strace", "-f", "-qq", "-e", "trace=open,openat,openat2,creat", "-o", trace};
    GameSession session(options);
    ASSERT_EQ(session.trouble(), "");
    ASSERT_EQ(session.winTurns(2).size(), 2u) << "the traced game did not play two turns; " << session.story();
    ASSERT_TRUE(session.watchNotes(1, patience).size() == 1) << "the third turn did not begin";
    ASSERT_TRUE(session.pressKey("Escape"));
    ASSERT_EQ(session.game().waitForExit(patience), std::optional<int>(0));

    // Not even a pseudo-file of /dev or /proc for writing: under the X11 and dummy drivers no library
    // needs one, save the graphics devices a GL driver probes where the library loads one.
    std::ifstream traced(trace);
    const auto openings = openingsIn(traced);
    bool readTheNotes = false;
    for (const auto& opening : openings) {
        readTheNotes = readTheNotes || opening.path.find("data/") != std::string::npos;
        if (forWriting(opening)) ADD_FAILURE() << opening.call << " of " << opening.path << " with" << opening.flags;
    }
    // The trace is of the game itself: it opened its pictures and notes.
    EXPECT_TRUE(readTheNotes) << "the trace holds no opening of data/: " << openings.size() << " openings";
}

} // namespace
} // namespace e2e
