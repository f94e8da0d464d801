// bench_main.cpp -- quaver_bench [RUNS [IDLE_SECONDS [TARGETS [DESKTOPS]]]]: measures the real game on
// each SDL 1.2 the machine has and prints the table of medians, one column per target and desktop.
//
// TARGETS is a comma-separated choice of classic, compat and wayland (all that are installed by
// default, or when empty); DESKTOPS a comma-separated list of desktop sizes such as
// 1920x1080,3840x2160 (by default 640 x 480 on X11 and 1024 x 768 on Wayland). Run from the build
// folder (where quavermimic and data/ sit); bench/run does that. With QUAVER_BENCH_SERVERS_ONLY set
// in the environment only the rows through the sound servers are measured; QUAVER_BENCH_TONE="RATE
// FRAMES" asks the minimal program measured beside them (quaver_tone_click) for that output
// instead of the game's.
#include "figures.h"
#include "measure.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>

namespace {

// Whether the build's own SDL 1.2 is sdl12-compat (Debian 13 and later), which then has the
// sdl12-compat columns and there is no classic one; else where sdl12-compat's libSDL-1.2.so.0 lies
// beside classic, found when the build was configured, empty without it.
#ifdef QUAVER_SDL12_IS_COMPAT
constexpr bool ownIsCompat = true;
#else
constexpr bool ownIsCompat = false;
#endif
#ifdef QUAVER_SDL12_COMPAT_DIR
const std::string compatFolder = QUAVER_SDL12_COMPAT_DIR;
#else
const std::string compatFolder;
#endif

bool installed(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

bool inPath(const std::string& program)
{
    std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
    std::string folder;
    while (std::getline(path, folder, ':'))
        if (access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

// The desktop sizes asked for; nothing when one is not WIDTHxHEIGHT with both at least 640 x 480.
std::optional<std::vector<std::pair<int, int>>> desktopSizes(const std::string& list)
{
    std::vector<std::pair<int, int>> sizes;
    std::istringstream items(list);
    std::string item;
    while (std::getline(items, item, ',')) {
        int width = 0, height = 0;
        char x = 0, rest = 0;
        if (std::sscanf(item.c_str(), "%d%c%d%c", &width, &x, &height, &rest) != 3 || x != 'x' || width < 640 ||
            height < 480)
            return std::nullopt;
        sizes.emplace_back(width, height);
    }
    return sizes;
}

std::vector<bench::Target> targets(const std::string& chosen)
{
    const auto wanted = [&](const char* key) {
        return chosen.empty() || ("," + chosen + ",").find(std::string(",") + key + ",") != std::string::npos;
    };
    std::vector<bench::Target> all;
    if (!ownIsCompat && wanted("classic")) all.push_back({"classic SDL 1.2", "", false});
    const bool compat = ownIsCompat || (!compatFolder.empty() && installed(compatFolder + "/libSDL-1.2.so.0"));
    const std::string folder = ownIsCompat ? "" : compatFolder;
    if (compat && wanted("compat")) all.push_back({"sdl12-compat, X11", folder, false});
    if (compat && bench::waylandDesktop() && inPath("weston") && wanted("wayland"))
        all.push_back({"sdl12-compat, Wayland", folder, true});
    return all;
}

// The processor's name, as /proc/cpuinfo gives it.
std::string processor()
{
    std::ifstream info("/proc/cpuinfo");
    std::string line;
    while (std::getline(info, line))
        if (line.rfind("model name", 0) == 0 && line.find(':') != std::string::npos)
            return line.substr(line.find(':') + 2);
    return "unknown processor";
}

std::string loadAverage()
{
    std::ifstream load("/proc/loadavg");
    std::string one;
    load >> one;
    return one;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    bench::Setting setting{2, argc > 2 ? std::atoi(argv[2]) : 20, 5000, 200000, 2, 0};
    setting.loadedPlaySeconds = 3 * setting.idleSeconds;
    // Only the rows through the sound servers, for a quicker look at the sound.
    const bool serversOnly = std::getenv("QUAVER_BENCH_SERVERS_ONLY") != nullptr;
    const auto kinds = targets(argc > 3 ? argv[3] : "");
    const auto sizes = desktopSizes(argc > 4 ? argv[4] : "");
    if (runs < 1 || setting.idleSeconds < 1 || argc > 5 || kinds.empty() || !sizes) {
        std::fprintf(stderr, "usage: quaver_bench [RUNS [IDLE_SECONDS [classic,compat,wayland [WxH,...]]]]\n");
        return 2;
    }
    // A column for each target on each desktop asked for, named with its size.
    std::vector<bench::Target> chosen;
    for (const auto& [width, height] : *sizes)
        for (bench::Target target : kinds) {
            target.name += ", " + std::to_string(width) + "x" + std::to_string(height);
            target.width = width;
            target.height = height;
            chosen.push_back(target);
        }
    if (sizes->empty()) chosen = kinds;
    const std::string loadBefore = loadAverage();
    std::vector<bench::Column> columns;
    for (const auto& target : chosen) {
        bench::Column column{target, {}, {}, {}, {}};
        for (int run = 1; run <= runs && !serversOnly; ++run) {
            std::fprintf(stderr, "run %d of %d on %s...\n", run, runs, target.name.c_str());
            bench::Figures figures = bench::measureOnce(setting, target);
            if (!figures.trouble.empty()) {
                std::fprintf(stderr, "run %d failed: %s\n", run, figures.trouble.c_str());
                column.troubles.push_back(figures.trouble);
                continue;
            }
            column.runs.push_back(std::move(figures));
        }
        for (int run = 1; run <= runs && !serversOnly; ++run) {
            std::fprintf(stderr, "run %d of %d on %s, loaded...\n", run, runs, target.name.c_str());
            const bench::LoadedClick click = bench::measureLoadedClick(setting, target);
            if (!click.trouble.empty()) {
                std::fprintf(stderr, "run %d failed: %s\n", run, click.trouble.c_str());
                column.troubles.push_back("loaded: " + click.trouble);
                continue;
            }
            column.loadedClickMs.push_back(click.ms);
        }
        for (int kind = 0; kind < bench::serverKinds; ++kind)
            for (int run = 1; run <= runs; ++run) {
                const char* server = kind == bench::throughPulseAudio ? "PulseAudio" : "PipeWire";
                std::fprintf(stderr, "run %d of %d on %s through %s...\n", run, runs, target.name.c_str(), server);
                bench::ServerFigures figures = bench::measureThroughServer(setting, target, bench::ServerKind(kind));
                if (!figures.trouble.empty()) {
                    std::fprintf(stderr, "run %d failed: %s\n", run, figures.trouble.c_str());
                    column.troubles.push_back(std::string(server) + ": " + figures.trouble);
                    continue;
                }
                column.serverRuns[kind].push_back(std::move(figures));
            }
        columns.push_back(std::move(column));
    }
    const std::string machine = "medians of " + std::to_string(runs) + " runs on " +
        std::to_string(std::thread::hardware_concurrency()) + " cores (" + processor() +
        "), load average " + loadBefore + " before the runs";
    std::fputs(bench::table(columns, setting, machine).c_str(), stdout);
    return 0;
}
