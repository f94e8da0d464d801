// main.cpp -- wires the game to the SDL platform.
#include "game.h"
#include "sdl/program.h"

int main(int /*argc*/, char** argv)
{
    return platform::runSdlProgram(argv[0], [](platform::Platform& machine) { game::run(machine); });
}
