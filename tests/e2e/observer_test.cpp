// observer_test.cpp -- the end-to-end tests' eyes, on frames made here, and their reading of a process's
// processor time: they must see faults, not only pass.
#include "key_looks.h"
#include "text_cells.h"

#include "proc_stats.h"
#include "process.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <thread>

namespace e2e {
namespace {

// A font of our own that no game uses: the checks must hold for any font.
unsigned char glyphRow(char c, int row) { return static_cast<unsigned char>((c * 37) ^ (row * 11) ^ 0x5A); }

Frame blackFrame(int width, int height, std::uint32_t fill = 0)
{
    Frame frame;
    frame.width = width;
    frame.height = height;
    frame.rgb.assign(std::size_t(width) * std::size_t(height), fill);
    return frame;
}

void paint(Frame& frame, Point origin, int row, int column, const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Point corner = cellCorner(origin, row, column + int(i));
        for (int y = 0; y < cellHeight; ++y)
            for (int x = 0; x < cellWidth; ++x) {
                const bool ink = text[i] != ' ' && (glyphRow(text[i], y) >> (7 - x)) & 1;
                frame.rgb[std::size_t(corner.y + y) * std::size_t(frame.width) + std::size_t(corner.x + x)] = ink ? 0xFFFFFF : 0;
            }
    }
}

struct TextCase {
    const char* rule;
    int row;
    int column;
    const char* text;
    bool shown;
};

const Point origin{80, 60}; // full screen on 800 x 600

// The screen holds "ABA B" at row 12, column 30, and "Q" at row 12, column 40.
const TextCase textCases[] = {
    {"theTextAtItsCells", 12, 30, "ABA B", true},
    {"oneColumnToTheRight", 12, 31, "ABA B", false},
    {"oneRowDown", 13, 30, "ABA B", false},
    {"aBlankWhereAGlyphStands", 12, 30, "A A B", false},
    {"equalCharactersWithDifferentGlyphs", 12, 30, "AAA B", false},
    {"aCharacterPastTheTextsEnd", 12, 30, "ABA B.", false},
    {"aShortTextWhoseNeighbourIsAGlyph", 12, 30, "ABA ", false},
    {"aTextInsideALongerOne", 12, 32, "A B", false},
    {"theLoneGlyph", 12, 40, "Q", true},
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.rule; }

class TextCells : public testing::TestWithParam<TextCase> {};

TEST_P(TextCells, readOnlyWhatIsPrinted)
{
    Frame frame = blackFrame(800, 600);
    paint(frame, origin, 12, 30, "ABA B");
    paint(frame, origin, 12, 40, "Q");
    const TextCase& c = GetParam();
    EXPECT_EQ(textShown(frame, origin, c.row, c.column, c.text), c.shown) << textMismatch(frame, origin, c.row, c.column, c.text);
    // The same from the cells a screen watcher keeps of the frame.
    const Frame kept = drawCells(readCells(frame, origin));
    EXPECT_EQ(textShown(kept, {0, 0}, c.row, c.column, c.text), c.shown) << "kept: " << textMismatch(kept, {0, 0}, c.row, c.column, c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextCells, testing::ValuesIn(textCases),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.rule); });

TEST(TextCellsOverAPicture, aGlyphOnColouredGroundIsNotText)
{
    Frame frame = blackFrame(640, 480, 0x203040);
    paint(frame, {0, 0}, 1, 68, "H = Help");
    EXPECT_TRUE(textShown(frame, {0, 0}, 1, 68, "H = Help"));
    EXPECT_TRUE(textShown(drawCells(readCells(frame, {0, 0})), {0, 0}, 1, 68, "H = Help")) << "kept";
    frame.rgb[std::size_t(cellCorner({0, 0}, 1, 68).x)] = 0x203040; // one pixel of picture left in the 'H' cell
    EXPECT_FALSE(textShown(frame, {0, 0}, 1, 68, "H = Help"));
    EXPECT_FALSE(textShown(drawCells(readCells(frame, {0, 0})), {0, 0}, 1, 68, "H = Help")) << "kept";
}

TEST(ClearedScreen, holdsItsLinesAndNothingElse)
{
    Frame frame = blackFrame(800, 600);
    paint(frame, origin, 12, 30, "Generating song...");
    const std::vector<Line> generating{{12, 30, "Generating song..."}};
    EXPECT_EQ(clearedScreenMismatch(frame, origin, generating), "");
    EXPECT_EQ(clearedScreenMismatch(drawCells(readCells(frame, origin)), {0, 0}, generating), "") << "kept";
    // A glyph anywhere else, or one pixel of picture, is more than a cleared screen holds.
    for (const auto& [row, column] : {std::pair{30, 80}, {1, 1}, {20, 5}}) {
        Frame marked = frame;
        if (row == 20) {
            const Point corner = cellCorner(origin, row, column);
            marked.rgb[std::size_t(corner.y + 3) * std::size_t(marked.width) + std::size_t(corner.x + 2)] = 0x203040;
        } else {
            paint(marked, origin, row, column, "x");
        }
        EXPECT_NE(clearedScreenMismatch(marked, origin, generating), "") << row << ", " << column;
        EXPECT_NE(clearedScreenMismatch(drawCells(readCells(marked, origin)), {0, 0}, generating), "") << "kept: " << row << ", " << column;
    }
}

// The key looks rest on the data's pictures: each shows its own key pressed inside that key's
// zone and leaves every other zone as the keyboard with no key pressed.
class KeyPictures : public testing::TestWithParam<std::size_t> {
protected:
    static std::string data() { return std::filesystem::path(support::builtProgram("data")).string(); }
};

TEST_P(KeyPictures, showTheirKeyInItsZoneOnly)
{
    const std::size_t p = GetParam();
    const auto base = decodeJpeg(data() + "/" + pictureFiles[0]);
    const auto picture = decodeJpeg(data() + "/" + pictureFiles[p]);
    ASSERT_TRUE(base && picture);
    const ZoneMeans baseMeans = zoneMeans(*base), means = zoneMeans(*picture);
    for (std::size_t z = 0; z < keyZones.size(); ++z) {
        double change = 0;
        for (std::size_t c = 0; c < 3; ++c) change = std::max(change, std::fabs(means.rgb[z][c] - baseMeans.rgb[z][c]));
        if (z + 1 == p)
            EXPECT_GT(change, 20) << keyZones[z].code << " does not look pressed";
        else
            EXPECT_LT(change, 3) << keyZones[z].code << " changed in " << pictureFiles[p];
    }
}

TEST_P(KeyPictures, areToldApartOnAFullScreenFrameAndNotOnABlackOne)
{
    const std::size_t p = GetParam();
    const auto looks = KeyLooks::load(data());
    const auto picture = decodeJpeg(data() + "/" + pictureFiles[p]);
    ASSERT_TRUE(looks && picture);
    ASSERT_EQ(picture->width, 640);
    ASSERT_EQ(picture->height, 480);
    Frame frame = blackFrame(800, 600);
    EXPECT_EQ(looks->shown(frame, origin), "");
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            frame.rgb[std::size_t(y + origin.y) * 800 + std::size_t(x + origin.x)] = picture->rgb[std::size_t(y) * 640 + std::size_t(x)];
    EXPECT_EQ(looks->shown(frame, origin), pictureCodes[p]);
    EXPECT_NE(looks->shown(frame, {0, 0}), pictureCodes[p]) << "the picture was seen where it is not";
}

INSTANTIATE_TEST_SUITE_P(Data, KeyPictures, testing::Range<std::size_t>(0, pictureFiles.size()),
    [](const testing::TestParamInfo<std::size_t>& info) { return std::string(pictureCodes[info.param]); });

// The idle figures are hundredths of a percent of a core over seconds, less than a clock tick: a
// process's processor time must count to the millisecond, its ended threads (SDL's audio thread
// once the output rests) too.
TEST(ProcessorTime, countsAnEndedThreadToTheMillisecond)
{
    constexpr std::int64_t spinNs = 25'000'000;
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A thread spins on for 25 ms of its own processor time, tells it and ends; the process waits.
        std::int64_t spun = 0;
        std::thread([&spun] {
            for (timespec now{}; spun < spinNs; spun = std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec)
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        }).join();
        if (write(pipeEnds[1], &spun, sizeof spun) != sizeof spun) _exit(1);
        pause();
        _exit(0);
    }
    close(pipeEnds[1]);
    std::int64_t spun = 0;
    const bool told = read(pipeEnds[0], &spun, sizeof spun) == sizeof spun;
    close(pipeEnds[0]);
    const double seconds = cpuSeconds(child);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_TRUE(told);
    EXPECT_GE(seconds, double(spun) / 1e9) << "the ended thread's time is missing";
    EXPECT_LT(seconds, double(spun) / 1e9 + 0.01) << "more than the process ran";
}

} // namespace
} // namespace e2e
