// figures.cpp -- medians and the printed table.
#include "figures.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace bench {

double median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

namespace {

std::string format(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::vector<double> each(const std::vector<Figures>& runs, const std::function<double(const Figures&)>& pick)
{
    std::vector<double> values;
    for (const auto& run : runs) values.push_back(pick(run));
    return values;
}

std::vector<double> pooled(const std::vector<Figures>& runs, std::vector<double> Figures::*list)
{
    std::vector<double> values;
    for (const auto& run : runs) values.insert(values.end(), (run.*list).begin(), (run.*list).end());
    return values;
}

// The floor of click to sound: half the 32 ms input pass plus one 1024-frame buffer at 22050 Hz.
constexpr double soundFloorMs = 16 + 1024 * 1000.0 / 22050;

} // namespace

std::string table(const std::vector<Figures>& runs, const Setting& setting)
{
    struct Row {
        std::string what, value, how;
    };
    const std::string poll = std::to_string(setting.pollMs) + " ms";
    std::vector<Row> rows;
    rows.push_back({"launch to window mapped", format("%.0f ms", median(each(runs, [](auto& r) { return r.launchToWindowMs; }))),
        "fork of the game to the first MapNotify of a top-level window on the X server"});
    rows.push_back({"launch to first text", format("%.0f ms", median(each(runs, [](auto& r) { return r.launchToTextMs; }))),
        "fork to the first screen read showing \"Generating song...\" at its cells (reads every " + poll + ")"});
    rows.push_back({"resident memory after turn 1",
        format("%.1f MB", median(each(runs, [](auto& r) { return r.residentMbAfterFirstTurn; }))),
        "VmRSS of /proc/<pid>/status when turn 2's first note shows"});
    rows.push_back({"CPU in an idle player's turn",
        format("%.2f %%", median(each(runs, [](auto& r) { return r.idleCpuPercent; }))),
        "user + system time of the whole process over " + std::to_string(setting.idleSeconds) +
            " s of turn 3 with no input, in % of one core (target < 1.5 %)"});
    const auto pictures = pooled(runs, &Figures::clickToPictureMs);
    rows.push_back({"click to key picture", format("%.0f ms", median(pictures)),
        "XTest button press (after XSync) to the first screen read showing the key pressed, " +
            std::to_string(pictures.size()) + " clicks in free play (reads every " + poll + ")"});
    const auto sounds = pooled(runs, &Figures::clickToSoundMs);
    const double sound = median(sounds);
    rows.push_back({"click to first audible sample", format("%.0f ms", sound),
        "XTest press to the moment SDL's disk driver (SDL_DISKAUDIODELAY=46) wrote the note's first sample, "
        "file size polled every 1 ms, " + std::to_string(sounds.size()) + " clicks; " +
            format("%+.0f ms", sound - soundFloorMs) + " from the floor of " + format("%.0f ms", soundFloorMs) +
            " (half the 32 ms input pass + one 1024-frame buffer)"});
    rows.push_back({"Esc to exit", format("%.0f ms", median(each(runs, [](auto& r) { return r.escapeToExitMs; }))),
        "XTest press and release of Esc (after XSync) in free play's idle turn to the exit of the game's "
        "process (its output closed and the child reaped); the game promises within a second"});
    for (std::size_t i = 0; i < 6; ++i) {
        const double seen = median(each(runs, [i](auto& r) { return r.timeline.size() > i ? r.timeline[i] : 0; }));
        rows.push_back({"turn 3 playback, " + std::string(i % 2 ? "keyboard " : "note ") + std::to_string(i / 2 + 1),
            format("%.3f s", seen),
            format("nominal %.2f s; ", nominalTimeline[i]) + format("%+.0f ms; ", (seen - nominalTimeline[i]) * 1000) +
                "first screen read showing it, from the first note's (reads every " + poll + ")"});
    }

    std::size_t whatWidth = 0, valueWidth = 0;
    for (const auto& row : rows) {
        whatWidth = std::max(whatWidth, row.what.size());
        valueWidth = std::max(valueWidth, row.value.size());
    }
    std::string out = "medians of " + std::to_string(runs.size()) + " runs\n";
    for (const auto& row : rows)
        out += row.what + std::string(whatWidth - row.what.size() + 2, ' ') + std::string(valueWidth - row.value.size(), ' ') +
            row.value + "  " + row.how + "\n";
    return out;
}

} // namespace bench
