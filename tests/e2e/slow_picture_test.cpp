// slow_picture_test.cpp -- the real game with pictures of endless scans in its data folder.
#include "dialog_look.h"
#include "game_session.h"
#include "patience.h"
#include "jpeg_writer.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <poll.h>

namespace e2e {
namespace {

using std::chrono::milliseconds;

// The tests' patience is far longer than the game takes to load any picture it accepts, and far
// shorter than a decoder that went through every scan of the picture below would take.
using support::patience;

// A picture at the largest size the game takes, of one flat colour, whose second scan
// (the brightness's fine detail, all of it empty blocks in a few bytes) stands 60000 times: every
// copy is a pass over the whole picture.
support::Bytes pictureOfEndlessScans()
{
    support::JpegForm form;
    form.scans = support::scansAtFullPrecision();
    form.subsampled = false;
    const support::Bytes jpeg = support::encodeJpeg(8192, 4096, [](int, JSAMPLE* row) {
        std::fill(row, row + 8192 * 3, JSAMPLE(100));
    }, form);
    return support::withScanRepeated(jpeg, 1, 60000);
}

// Which files of the game's data folder it has opened and finished reading, as the kernel tells.
class DataReads {
public:
    explicit DataReads(const std::string& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ >= 0 && inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_CLOSE_NOWRITE) < 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~DataReads()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    DataReads(const DataReads&) = delete;
    DataReads& operator=(const DataReads&) = delete;

    bool watching() const { return fd_ >= 0; }
    // Waits until the file has been read and closed; false on timeout.
    bool waitForRead(const std::string& name, Clock::duration timeout)
    {
        const auto deadline = Clock::now() + timeout;
        while (!has(read_, name)) {
            const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd p{fd_, POLLIN, 0};
            ::poll(&p, 1, int(std::min<long long>(left, 100)));
            take();
        }
        return true;
    }
    bool opened(const std::string& name)
    {
        take();
        return has(opened_, name);
    }

private:
    static bool has(const std::vector<std::string>& names, const std::string& name)
    {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    void take()
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0)
                return;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0)
                    ((event->mask & IN_OPEN) ? opened_ : read_).emplace_back(event->name);
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

    int fd_;
    std::vector<std::string> opened_, read_;
};

// A copy of the game whose nine pictures are each the picture of endless scans.
class SlowPictures : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder_.path().empty());
        options_.programFolder = copyOfGame(folder_.file("game"), "");
        ASSERT_FALSE(options_.programFolder.empty());
        const support::Bytes picture = pictureOfEndlessScans();
        for (const char* name : pictureFiles)
            std::ofstream(options_.programFolder + "/data/" + name, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(picture.data()), std::streamsize(picture.size()));
        reads_ = std::make_unique<DataReads>(options_.programFolder + "/data");
        ASSERT_TRUE(reads_->watching());
    }

    support::TempFolder folder_;
    SessionOptions options_;
    std::unique_ptr<DataReads> reads_;
};

// Their loads fail in good time: start-up goes on as with missing pictures, and the dialog comes
// where the keyboard is first drawn. The screen stays black while all nine fail, each taking a
// while, the longer the busier the machine: the game is followed from one picture to the next,
// each of which it reads once it has given up the one before.
TEST_F(SlowPictures, startUpGetsPastThemAndTheDialogComesWhereOneIsDrawn)
{
    GameSession session(options_);
    ASSERT_EQ(session.trouble(), "");
    for (const char* name : pictureFiles)
        ASSERT_TRUE(reads_->waitForRead(name, patience)) << "the game never got as far as reading " << name;
    ASSERT_EQ(session.waitForClearedScreen({{12, 30, "Generating song..."}}, patience), "");
    EXPECT_EQ(session.waitForScreen(invalidHandleDialogMismatch, patience), "");
    ASSERT_TRUE(session.pressKey("n"));
    EXPECT_EQ(session.game().waitForExit(std::chrono::duration_cast<milliseconds>(patience)), std::optional<int>(0));
}

struct WayOut {
    const char* rule;
    std::function<bool(GameSession&)> act;
};

void PrintTo(const WayOut& way, std::ostream* out) { *out << way.rule; }

class WaysOutWhileTheyLoad : public SlowPictures, public testing::WithParamInterface<WayOut> {};

// Asked for while the first picture decodes, a way out ends the game there, before it has read
// all nine (each takes a while even to fail).
TEST_P(WaysOutWhileTheyLoad, endTheGameWithStatusZeroBeforeTheLastPicture)
{
    GameSession session(options_);
    ASSERT_EQ(session.trouble(), "");
    ASSERT_TRUE(reads_->waitForRead(pictureFiles.front(), patience)) << "the game never read its first picture";
    ASSERT_TRUE(support::waitForWindow(session.display(), "Untitled", std::chrono::duration_cast<milliseconds>(patience)));
    ASSERT_TRUE(GetParam().act(session));
    const auto status = session.game().waitForExit(std::chrono::duration_cast<milliseconds>(patience));
    ASSERT_TRUE(status.has_value()) << "still running, decoding the pictures";
    EXPECT_EQ(*status, 0);
    EXPECT_FALSE(reads_->opened(pictureFiles.back())) << "the game loaded every picture before it ended";
}

const WayOut waysOut[] = {
    {"theWindowsCloseButton",
        [](GameSession& s) { return s.gameWindow() != 0 && support::sendDeleteWindow(s.display(), s.gameWindow()); }},
    {"altF4", [](GameSession& s) { return s.pressKey("alt+F4"); }},
};

INSTANTIATE_TEST_SUITE_P(Quit, WaysOutWhileTheyLoad, testing::ValuesIn(waysOut),
    [](const testing::TestParamInfo<WayOut>& info) { return std::string(info.param.rule); });

} // namespace
} // namespace e2e
