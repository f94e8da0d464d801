// figures.h -- what one run of the benchmark measures, and the table of medians, one column per target.
#pragma once

#include <string>
#include <vector>

namespace bench {

// The six moments of turn 3's playback as the display shows them, in seconds from its first note.
constexpr double nominalTimeline[6] = {0, 0.25, 0.35, 0.6, 0.7, 0.95};

// One way a player's machine runs the game: which SDL 1.2, on which display system, on what desktop.
struct Target {
    std::string name;          // the column's heading
    std::string libraryFolder; // put first on LD_LIBRARY_PATH (sdl12-compat); empty for the system's SDL 1.2
    bool wayland = false;      // natively on a Wayland desktop (weston) instead of on the X server
    int width = 0;             // the desktop's size; 0: 640 x 480 on X11, 1024 x 768 on Wayland
    int height = 0;
};

// The idle moments measured, in the order of a run: the player's turn, paused in it (the Pause
// key), the help page over it, and free play's turn.
enum IdleMoment { idleTurn, idlePaused, idleHelp, idleFreePlay, idleMoments };

struct Figures {
    double launchToWindowMs = 0;
    double launchToTextMs = 0;
    double residentMbAfterFirstTurn = 0;
    double idleCpuPercent[idleMoments] = {};
    double serverIdleCpuPercent[idleMoments] = {}; // the X server, and on Wayland the compositor with it
    double residentMbBeforeFlood = 0; // in free play, before and after the pointer flood went through
    double residentMbAfterFlood = 0;
    std::vector<double> clickToPictureMs;
    std::vector<double> clickToSoundMs;
    std::vector<double> timeline; // seconds, as nominalTimeline
    double escapeToExitMs = 0;
    std::string trouble;          // empty when the run went through
};

// What one run through a private sound server measured: the notes heard at its sink's monitor.
struct ServerFigures {
    std::vector<double> clickToAudibleMs;
    std::vector<double> toneClickToAudibleMs; // the same for the minimal program (quaver_tone_click)
    double gameIdleCpuPercent[idleMoments] = {};
    double serverIdleCpuPercent[idleMoments] = {}; // every process of the sound server
    int loadedNotes = 0;  // notes clicked on the loaded cores
    int brokenNotes = 0;  // of those, the ones with a gap or a repeat at the monitor
    std::string trouble;
};

// The sound servers measured, in the order of their rows.
enum ServerKind { throughPulseAudio, throughPipeWire, serverKinds };

struct Setting {
    int pollMs;          // how often the screen was read
    int idleSeconds;     // how long the idle turn was measured
    int floodMoves;      // pointer movements queued before the loaded click
    int memoryFloodMoves; // pointer movements in free play, to see whether memory stays flat
    int busyLoops;       // busy loops beside the game for the loaded click, one a core
    int loadedPlaySeconds; // how long notes are clicked on the loaded cores through a sound server
};

// What the runs on one target gave.
struct Column {
    Target target;
    std::vector<Figures> runs;     // the runs that went through
    std::vector<double> loadedClickMs; // first click of a turn after the flood, on the loaded cores
    std::vector<ServerFigures> serverRuns[serverKinds]; // the runs through each sound server that went through
    std::vector<std::string> troubles; // why the other runs failed
};

// The middle value (the mean of the two middle ones for an even count); 0 for none.
double median(std::vector<double> values);

// The table of medians as Markdown, a column per target, each row with how it was measured;
// `machine` says where and under what load it ran.
std::string table(const std::vector<Column>& columns, const Setting& setting, const std::string& machine);

} // namespace bench
