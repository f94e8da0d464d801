// figures.h -- what one run of the benchmark measures, and the table of medians over several runs.
#pragma once

#include <string>
#include <vector>

namespace bench {

// The six moments of turn 3's playback as the display shows them, in seconds from its first note.
constexpr double nominalTimeline[6] = {0, 0.25, 0.35, 0.6, 0.7, 0.95};

struct Figures {
    double launchToWindowMs = 0;
    double launchToTextMs = 0;
    double residentMbAfterFirstTurn = 0;
    double idleCpuPercent = 0;
    std::vector<double> clickToPictureMs;
    std::vector<double> clickToSoundMs;
    std::vector<double> timeline; // seconds, as nominalTimeline
    double escapeToExitMs = 0;
    std::string trouble;          // empty when the run went through
};

struct Setting {
    int pollMs;      // how often the screen was read
    int idleSeconds; // how long the idle turn was measured
};

// The middle value (the mean of the two middle ones for an even count); 0 for none.
double median(std::vector<double> values);

// The table of medians over the runs, each row with how it was measured.
std::string table(const std::vector<Figures>& runs, const Setting& setting);

} // namespace bench
