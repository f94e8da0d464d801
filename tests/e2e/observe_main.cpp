// observe_main.cpp -- quaver_observe: prints what a display shows of the game, as the tests see it.
//
//   quaver_observe DISPLAY DATA_FOLDER [X Y] [SECONDS]
//
// Every change of the key shown, with its time in milliseconds from the start ("00" the keyboard
// with no key pressed, "" anything else), then the text grid at the end ('#' a glyph cell, '.' a
// black one, ' ' any other). X Y is the screen image's top-left corner (0 0 by default).
#include "screen_watch.h"
#include "text_cells.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    using namespace e2e;
    if (argc < 3) {
        std::fprintf(stderr, "usage: quaver_observe DISPLAY DATA_FOLDER [X Y] [SECONDS]\n");
        return 2;
    }
    std::string why;
    const auto looks = KeyLooks::load(argv[2], &why);
    if (!looks) {
        std::fprintf(stderr, "quaver_observe: %s\n", why.c_str());
        return 1;
    }
    const Point origin = argc >= 5 ? Point{std::atoi(argv[3]), std::atoi(argv[4])} : Point{};
    const double seconds = argc >= 6 ? std::atof(argv[5]) : argc == 4 ? std::atof(argv[3]) : 10;
    Display* display = openDisplay(argv[1]);
    if (!display) {
        std::fprintf(stderr, "quaver_observe: cannot open %s\n", argv[1]);
        return 1;
    }
    const auto start = Clock::now();
    {
        ScreenWatch watch(argv[1], *looks, origin);
        const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        while (const auto sighting = watch.next(end - Clock::now())) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sighting->when - start).count();
            std::printf("%8lld  \"%s\"\n", static_cast<long long>(ms), sighting->shown.c_str());
            std::fflush(stdout);
        }
    }
    std::fputs(gridSketch(grabAll(display, DefaultRootWindow(display)), origin).c_str(), stdout);
    XCloseDisplay(display);
    return 0;
}
