// bench_main.cpp -- quaver_bench [RUNS [IDLE_SECONDS]]: measures the real game and prints the table of medians.
//
// Run from the build folder (where quavermimic and data/ sit); bench/run does that.
#include "figures.h"
#include "measure.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    bench::Setting setting{2, argc > 2 ? std::atoi(argv[2]) : 20};
    if (runs < 1 || setting.idleSeconds < 1) {
        std::fprintf(stderr, "usage: quaver_bench [RUNS [IDLE_SECONDS]]\n");
        return 2;
    }
    std::vector<bench::Figures> done;
    for (int run = 1; run <= runs; ++run) {
        std::fprintf(stderr, "run %d of %d...\n", run, runs);
        bench::Figures figures = bench::measureOnce(setting);
        if (!figures.trouble.empty()) {
            std::fprintf(stderr, "run %d failed: %s\n", run, figures.trouble.c_str());
            continue;
        }
        done.push_back(std::move(figures));
    }
    if (done.empty()) return 1;
    std::fputs(bench::table(done, setting).c_str(), stdout);
    return 0;
}
