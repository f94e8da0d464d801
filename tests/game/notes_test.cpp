// notes_test.cpp -- what showNote draws, sounds and prints for every code, in its order.
#include "notes.h"
#include "startup.h"
#include "timeline.h"

#include <gtest/gtest.h>

#include <cctype>
#include <utility>

namespace {

using fake::Kind;

// Two empty file names still demand something: the hint's three events and nothing else.
struct NoteCase {
    const char* code;
    const char* picture; // "" for none
    const char* sound;   // "" for none
};

class ShowNote : public ::testing::TestWithParam<NoteCase> {};

// Compares everything recorded after the call as one list, so an extra, missing or reordered event
// fails as surely as a wrong file name.
TEST_P(ShowNote, PictureThenSoundThenTheHintAtRow1Column68)
{
    const NoteCase& c = GetParam();
    fake::FakePlatform machine;
    game::GameState state;
    game::startUp(machine, state);
    // Marks where showNote's own events begin, so whatever startUp recorded stays out of the
    // comparison.
    const std::size_t from = machine.timeline().size();
    game::showNote(machine, state, c.code);

    std::vector<std::pair<Kind, std::string>> expected;
    if (*c.picture != '\0')
        expected.emplace_back(Kind::draw, c.picture);
    if (*c.sound != '\0')
        expected.emplace_back(Kind::play, c.sound);
    expected.emplace_back(Kind::locate, "");
    expected.emplace_back(Kind::print, "H = Help");
    expected.emplace_back(Kind::endLine, "");

    std::vector<std::pair<Kind, std::string>> seen;
    for (std::size_t i = from; i < machine.timeline().size(); ++i)
        seen.emplace_back(machine.timeline()[i].kind, machine.timeline()[i].text);
    EXPECT_EQ(seen, expected);
    // The hint is the last three expected events, and its locate comes first among them. For "C1"
    // five events are expected, so the line starts at from + 2; for "X" it starts at from itself.
    const fake::Line hint = fake::lineAt(machine.timeline(), from + expected.size() - 3);
    EXPECT_EQ(hint.row, 1);
    EXPECT_EQ(hint.column, 68);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ShowNote,
    ::testing::Values(NoteCase{"00", "data/_00.jpg", ""}, NoteCase{"C1", "data/_c1.jpg", "data/c1.wav"},
                      NoteCase{"D1", "data/_d1.jpg", "data/d1.wav"}, NoteCase{"E1", "data/_e1.jpg", "data/e1.wav"},
                      NoteCase{"F1", "data/_f1.jpg", "data/f1.wav"}, NoteCase{"G1", "data/_g1.jpg", "data/g1.wav"},
                      NoteCase{"A1", "data/_a1.jpg", "data/a1.wav"}, NoteCase{"B1", "data/_b1.jpg", "data/b1.wav"},
                      NoteCase{"C2", "data/_c2.jpg", "data/c2.wav"},
                      // Whole texts, byte for byte: none of these is a code.
                      NoteCase{"c1", "", ""}, NoteCase{"", "", ""}, NoteCase{"X", "", ""},
                      NoteCase{"C1 ", "", ""}, NoteCase{"C", "", ""}, NoteCase{"0", "", ""}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names and needs them
        // distinct. The index keeps "C1" and "C1 " apart and gives the empty code a name,
        // "index10_".
        const std::string code = info.param.code;
        std::string name = "index" + std::to_string(info.index) + "_";
        for (char c : code)
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

} // namespace
