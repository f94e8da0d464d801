// timeline.h -- questions the game's tests ask of a recorded timeline.
#pragma once

#include "fake_platform.h"

#include <cstddef>
#include <string>
#include <vector>

namespace fake {

constexpr std::size_t notFound = std::size_t(-1);

// Index of the first event at or after from of this kind (and with this text, if given).
std::size_t find(const std::vector<Event>& timeline, Kind kind, std::size_t from = 0, const std::string* text = nullptr);
std::size_t findPrint(const std::vector<Event>& timeline, const std::string& text, std::size_t from = 0);

// The events of one kind, in order.
std::vector<Event> ofKind(const std::vector<Event>& timeline, Kind kind);

// How many prints of exactly this text there are.
int countPrints(const std::vector<Event>& timeline, const std::string& text);

// The note codes sounded by play events from index from on.
std::vector<std::string> soundedNotes(const std::vector<Event>& timeline, std::size_t from = 0);

// A printed line: what the prints between a locate and the next end of the line make together.
struct Line {
    int row = 0;
    int column = 0;
    std::string text;
    int prints = 0;
};
// The line whose locate is at index at.
Line lineAt(const std::vector<Event>& timeline, std::size_t at);

} // namespace fake
