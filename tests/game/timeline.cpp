// timeline.cpp -- searching and summing up a recorded timeline.
#include "timeline.h"

#include "scripted_player.h"

namespace fake {

// Searches a recorded timeline and condenses it into values that a test can compare. The searches
// return an index or notFound, and an index can be passed on as the starting point of the next
// search or to lineAt. A start beyond the end is harmless: the loops do not run, and the result is
// notFound or empty.
std::size_t find(const std::vector<Event>& timeline, Kind kind, std::size_t from, const std::string* text)
{
    for (std::size_t i = from; i < timeline.size(); ++i) {
        if (timeline[i].kind == kind && (text == nullptr || timeline[i].text == *text))
            return i;
    }
    return notFound;
}

std::size_t findPrint(const std::vector<Event>& timeline, const std::string& text, std::size_t from)
{
    return find(timeline, Kind::print, from, &text);
}

std::vector<Event> ofKind(const std::vector<Event>& timeline, Kind kind)
{
    std::vector<Event> events;
    for (const Event& event : timeline) {
        if (event.kind == kind)
            events.push_back(event);
    }
    return events;
}

int countPrints(const std::vector<Event>& timeline, const std::string& text)
{
    int count = 0;
    for (const Event& event : timeline)
        count += event.kind == Kind::print && event.text == text;
    return count;
}

std::vector<std::string> soundedNotes(const std::vector<Event>& timeline, std::size_t from)
{
    std::vector<std::string> notes;
    for (std::size_t i = from; i < timeline.size(); ++i) {
        if (timeline[i].kind == Kind::play)
            notes.push_back(noteOfSound(timeline[i].text));
    }
    return notes;
}

Line lineAt(const std::vector<Event>& timeline, std::size_t at)
{
    Line line;
    // A failed search can be passed straight in: notFound lies past the end and gives an empty
    // line at row 0, column 0.
    if (at >= timeline.size() || timeline[at].kind != Kind::locate)
        return line;
    line.row = timeline[at].row;
    line.column = timeline[at].column;
    // Events of other kinds between the prints are skipped, and a line still open at the end of
    // the timeline is returned as far as it got.
    for (std::size_t i = at + 1; i < timeline.size() && timeline[i].kind != Kind::endLine; ++i) {
        if (timeline[i].kind == Kind::print) {
            line.text += timeline[i].text;
            ++line.prints;
        }
    }
    return line;
}

} // namespace fake
