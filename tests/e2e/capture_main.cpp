// capture_main.cpp -- quaver_capture OUT.png: a picture of the real game with its first note lit.
//
// Run from the build folder; the picture of the README (docs/screenshot.png) is made this way.
#include "game_session.h"

#include <cstdio>

int main(int argc, char** argv)
{
    using namespace e2e;
    if (argc != 2) {
        std::fprintf(stderr, "usage: quaver_capture OUT.png\n");
        return 2;
    }
    GameSession session;
    if (!session.trouble().empty()) {
        std::fprintf(stderr, "quaver_capture: %s\n", session.trouble().c_str());
        return 1;
    }
    // The first note of the first playback, with the help hint in its corner.
    if (!session.watch().waitForKey(patience) ||
        !session.waitForText(1, 68, "H = Help", patience).empty()) {
        std::fprintf(stderr, "quaver_capture: the game showed no note\n");
        return 1;
    }
    const std::string raw = session.folder().file("screen.ppm");
    if (!writePpm(session.screen(), raw)) return 1;
    support::Process convert({"convert", raw, argv[1]});
    return convert.waitForExit(patience) == 0 ? 0 : 1;
}
