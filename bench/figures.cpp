// figures.cpp -- medians and the printed table.
#include "figures.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>

namespace bench {

// Turns the runs collected for each target into one Markdown table of medians. The caller hands
// over finished columns, and nothing here measures or keeps state between calls. Small helpers
// pick one figure per run, or pool lists of figures over the runs, take the median and format it
// as cell text. The table function pairs each row's label and method with a function from column
// to cell, evaluates it for every column, and writes out the rows followed by the reasons why runs
// failed. A cell without measurements shows a dash, so that it cannot be read as a measured zero.
double median(std::vector<double> values)
{
    // Without this the even branch would index before the start of an empty vector.
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // Five values give index 2, the third; four give 2 as well, and the mean is taken of indexes 1
    // and 2.
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

namespace {

// The pattern must hold exactly one conversion for a double, with any percent sign of its own
// doubled; a result longer than 63 characters is cut.
std::string format(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// One value per run, in run order, so every run weighs the same in the median however many clicks
// it made.
std::vector<double> each(const std::vector<Figures>& runs, const std::function<double(const Figures&)>& pick)
{
    std::vector<double> values;
    for (const auto& run : runs) values.push_back(pick(run));
    return values;
}

// Here every single click counts, not every run: a run that timed 4 clicks adds 4 values beside
// another's 10. The member pointer selects which list of the figures is joined.
std::vector<double> pooled(const std::vector<Figures>& runs, std::vector<double> Figures::*list)
{
    std::vector<double> values;
    for (const auto& run : runs) values.insert(values.end(), (run.*list).begin(), (run.*list).end());
    return values;
}

// What click to sound is on average at best: the wait for the next mix, half a 512-frame buffer at
// 22050 Hz (classic SDL 1.2's disk driver), as the click reaches the game at once.
constexpr double soundFloorMs = 512 * 1000.0 / 22050 / 2;

// A cell for a column that measured nothing.
const std::string none = "-";

// The median of one figure over a column's runs, formatted.
std::string cell(const Column& column, const char* pattern, const std::function<double(const Figures&)>& pick)
{
    // The emptiness is checked before the median, which would give 0 for no runs and print as a
    // real figure.
    return column.runs.empty() ? none : format(pattern, median(each(column.runs, pick)));
}

// The check comes after pooling, because a run can go through and still have an empty list, as
// when no click's sound could be matched.
std::string pooledCell(const Column& column, const char* pattern, std::vector<double> Figures::*list)
{
    const auto values = pooled(column.runs, list);
    return values.empty() ? none : format(pattern, median(values));
}

// Each of the six moments gets its own median over the runs, so the printed sequence need not be
// the playback of one particular run.
std::string timelineCell(const Column& column)
{
    if (column.runs.empty()) return none;
    std::string text;
    for (std::size_t i = 0; i < 6; ++i) {
        // A timeline shorter than six entries counts as 0 at the moments it lacks, which keeps the
        // index in range.
        const double seen = median(each(column.runs, [i](auto& r) { return r.timeline.size() > i ? r.timeline[i] : 0; }));
        // The first moment is the origin and prints as a bare 0, the later ones with milliseconds:
        // 0, 0.250, 0.351 and so on.
        text += (i ? ", " : "") + format(i ? "%.3f" : "%.0f", seen);
    }
    return text + " s";
}

} // namespace

std::string table(const std::vector<Column>& columns, const Setting& setting, const std::string& machine)
{
    // The values stand in the order of the columns, which is also the order of the headings; a row
    // with more or fewer would shift its cells.
    struct Row {
        std::string what;
        std::vector<std::string> values;
        std::string how;
    };
    const std::string poll = std::to_string(setting.pollMs) + " ms";
    std::vector<Row> rows;
    // Evaluates the cell function for all columns at once and keeps only the text, so the function
    // need not outlive the call.
    auto add = [&](std::string what, const std::function<std::string(const Column&)>& value, std::string how) {
        Row row{std::move(what), {}, std::move(how)};
        for (const auto& column : columns) row.values.push_back(value(column));
        rows.push_back(std::move(row));
    };
    add("launch to window mapped", [](const Column& c) { return cell(c, "%.0f ms", [](auto& r) { return r.launchToWindowMs; }); },
        "fork of the game to the first MapNotify of a top-level window on the X server (on Wayland: to the first "
        "screen read showing the game's black full screen over the desktop)");
    add("launch to first text", [](const Column& c) { return cell(c, "%.0f ms", [](auto& r) { return r.launchToTextMs; }); },
        "fork to the first screen read showing \"Generating song...\" at its cells (reads every " + poll + ")");
    add("resident memory after turn 1",
        [](const Column& c) { return cell(c, "%.1f MB", [](auto& r) { return r.residentMbAfterFirstTurn; }); },
        "VmRSS of /proc/<pid>/status when turn 2's first note shows");
    // The idle moments side by side in one cell, in the order of IdleMoment.
    auto idleCell = [](double (Figures::*percents)[idleMoments]) {
        // The member pointer is captured by value, as the parameter it comes from is gone once
        // this inner function is returned.
        return [percents](const Column& c) {
            if (c.runs.empty()) return none;
            std::string text;
            for (int moment = 0; moment < idleMoments; ++moment) {
                const double value = median(each(c.runs, [&](auto& r) { return (r.*percents)[moment]; }));
                text += (moment ? ", " : "") + format("%.2f", value);
            }
            return text + " %";
        };
    };
    add("CPU of the idle game: turn, paused, help, free play", idleCell(&Figures::idleCpuPercent),
        "user + system time of the game's process over " + std::to_string(setting.idleSeconds) +
            " s with no input, in % of one core: in turn 3, paused in it (Pause), on the help page (H), in free "
            "play's turn");
    add("CPU of the display server meanwhile", idleCell(&Figures::serverIdleCpuPercent),
        "the same for the X server (Xvfb), and on Wayland the compositor (weston) with it; the benchmark "
        "does not read the screen meanwhile");
    add("resident memory under a pointer flood",
        [](const Column& c) {
            // The flood is not run on Wayland, where both figures stay 0 and would print as a
            // measurement.
            if (c.runs.empty() || c.target.wayland) return none;
            // Before and after are separate medians, so the two numbers may come from different
            // runs.
            return format("%.1f", median(each(c.runs, [](auto& r) { return r.residentMbBeforeFlood; }))) +
                format(" to %.1f MB", median(each(c.runs, [](auto& r) { return r.residentMbAfterFlood; })));
        },
        "VmRSS in free play before " + std::to_string(setting.memoryFloodMoves) +
            " pointer movements over the image and after a click behind them lit its key (X11 only)");
    add("click to key picture", [](const Column& c) { return pooledCell(c, "%.0f ms", &Figures::clickToPictureMs); },
        "XTest button press (after XSync) to the first screen read showing the key pressed, 10 clicks a run in "
        "free play (reads every " + poll + ")");
    add("click to first audible sample",
        [](const Column& c) {
            const auto sounds = pooled(c.runs, &Figures::clickToSoundMs);
            if (sounds.empty()) return none;
            const double sound = median(sounds);
            // The floor is 512 / 22050 s / 2, about 11.6 ms: a median of 25 ms prints as "25 ms
            // (+13)".
            return format("%.0f ms", sound) + format(" (%+.0f)", sound - soundFloorMs);
        },
        "XTest press to the moment SDL's disk driver took the buffer with the note's first sample, read from a named "
        "pipe as it comes (the driver's delay set for the game's SDL 1.2, so that it takes its buffers as fast as they "
        "play, as a sound card does; a card plays a buffer after those it holds), a click counted only when its "
        "note's samples came out as its file holds them before the next click; in brackets the difference from " +
            format("%.0f ms", soundFloorMs) + ", the average wait for the mixer's next 512-frame buffer");
    add("Esc to exit", [](const Column& c) { return cell(c, "%.0f ms", [](auto& r) { return r.escapeToExitMs; }); },
        "XTest press and release of Esc (after XSync) in free play's idle turn to the exit of the game's process");
    add("turn 3 playback", timelineCell,
        "first screen read showing each note and keyboard, from the first note's; nominal 0, 0.25, 0.35, 0.6, 0.7, "
        "0.95 s");
    add("first click after a flood, loaded",
        [](const Column& c) {
            if (c.loadedClickMs.empty()) return none;
            // Each run gives a single loaded click, so the worst is shown beside the median;
            // taking the maximum relies on the list not being empty.
            return format("%.0f ms", median(c.loadedClickMs)) +
                format(" (worst %.0f)", *std::max_element(c.loadedClickMs.begin(), c.loadedClickMs.end()));
        },
        "game and X server pinned to " + std::to_string(setting.busyLoops) + " cores, each with a busy loop; " +
            std::to_string(setting.floodMoves) +
            " pointer movements queued during turn 1's playback, then the turn's first click: XTest press to the "
            "first screen read showing the key");
    // Adds the same five rows for each sound server, reading that server's own list of runs.
    for (int kind = 0; kind < serverKinds; ++kind) {
        const std::string server = kind == throughPulseAudio ? "PulseAudio 16" : "PipeWire 0.3 (its PulseAudio service on classic)";
        const auto clickCell = [kind](std::vector<double> ServerFigures::*clicks) {
            return [kind, clicks](const Column& c) {
                std::vector<double> all;
                for (const auto& run : c.serverRuns[kind]) all.insert(all.end(), (run.*clicks).begin(), (run.*clicks).end());
                if (all.empty()) return none;
                std::sort(all.begin(), all.end());
                // The index needs the sorted order: 50 clicks give 45, the 46th smallest, and 10
                // clicks give 9, the largest.
                return format("%.1f", median(all)) + format(", %.1f ms", all[std::min(all.size() - 1, all.size() * 9 / 10)]);
            };
        };
        add("click to first audible sample through " + server + ": median, 90th", clickCell(&ServerFigures::clickToAudibleMs),
            "XTest press (the pointer moved onto the key 50 ms before) to the moment the first sample above 64 of the "
            "note reached a recording of the null sink's monitor (parec, 5 ms latency, its file read every 0.5 ms), "
            "10 clicks a run in free play, each 1.5 s after the last note ended");
        add("the same for a minimal SDL 1.2 program: median, 90th", clickCell(&ServerFigures::toneClickToAudibleMs),
            "quaver_tone_click (bench/tone_click.cpp) on the same library and server, its output asked for the game's "
            "rate and frames and streaming from its start, a 0.3 s tone begun in the next audio callback after the "
            "press: the same clicks and the same measure");
        auto idleServerCell = [kind](bool withServer) {
            return [kind, withServer](const Column& c) {
                if (c.serverRuns[kind].empty()) return none;
                std::string text;
                for (int moment = 0; moment < idleMoments; ++moment) {
                    std::vector<double> values;
                    // The flag counts as 1 or 0: true adds the game's share to the server's, false
                    // leaves the server's alone. The sum is made within each run before the
                    // median. Runs of 1+5, 2+1 and 3+3 give 6, where adding the separate medians
                    // would give 5.
                    for (const auto& run : c.serverRuns[kind])
                        values.push_back(run.gameIdleCpuPercent[moment] * withServer + run.serverIdleCpuPercent[moment]);
                    text += (moment ? ", " : "") + format("%.2f", median(values));
                }
                return text + " %";
            };
        };
        add("idle CPU of game + " + server + ": turn, paused, help, free play", idleServerCell(true),
            "user + system time of the game and of every process of the sound server over " +
                std::to_string(setting.idleSeconds) + " s with no input, nothing recording the monitor, in % of one core");
        add("of which the sound server", idleServerCell(false), "the sound server's processes alone");
        add("notes broken under load through " + server,
            [kind](const Column& c) {
                if (c.serverRuns[kind].empty()) return none;
                int notes = 0, broken = 0;
                // Notes are totalled over the runs instead of taking a median, so a rare break in
                // one run still shows.
                for (const auto& run : c.serverRuns[kind]) notes += run.loadedNotes, broken += run.brokenNotes;
                return std::to_string(broken) + " of " + std::to_string(notes);
            },
            "game, X server and sound server pinned to " + std::to_string(setting.busyLoops) +
                " cores beside a busy loop each, " + std::to_string(setting.loadedPlaySeconds) +
                " s of free play a run with a click every 0.45 to 0.55 s: notes whose recording at the monitor does not "
                "match their file from start to the next note's start (a gap or a repeated buffer)");
    }

    // The blank line ends the machine's paragraph, so that Markdown sees a table start.
    std::string out = machine + "\n\n| measure |";
    // The rule needs as many cells as the heading: two targets make four, with the measure in
    // front and the method behind.
    std::string rule = "|---|";
    for (const auto& column : columns) {
        out += " " + column.target.name + " |";
        rule += "---|";
    }
    out += " how it is measured |\n" + rule + "---|\n";
    // Texts go in as they are, so labels, target names and methods must not contain the bar that
    // separates cells.
    for (const auto& row : rows) {
        out += "| " + row.what + " |";
        for (const auto& value : row.values) out += " " + value + " |";
        out += " " + row.how + " |\n";
    }
    // The medians cover only what went through, so the failures are listed below. The first line
    // break leaves a blank line after the table, which keeps the text from becoming another row.
    for (const auto& column : columns)
        for (const auto& trouble : column.troubles) out += "\n" + column.target.name + ": a run failed: " + trouble;
    return out + "\n";
}

} // namespace bench
