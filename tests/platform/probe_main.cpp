// probe_main.cpp -- a small program on the real SDL platform that tests drive under a private X server.
//
// argv[1] names the routine; each routine reports on stdout, one line a fact, so the test can
// follow it. "ready" means the window is up and the routine waits for the test.
#include "sdl_program.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

using platform::Platform;

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void makeScreen(Platform& machine)
{
    machine.showScreenImage(machine.createScreenImage(640, 480, 32));
}

// Reports every mouse record and key as it arrives, until the key q.
void echoInput(Platform& machine, bool fullScreen)
{
    makeScreen(machine);
    if (fullScreen)
        machine.goFullScreen();
    machine.showPointer();
    say("ready");
    for (;;) {
        machine.waitForMouseRecordOrKey();
        while (machine.takeMouseRecord() != 0) {
            const unsigned buttons = (machine.mouseButton(1) != 0 ? 1u : 0u) | (machine.mouseButton(2) != 0 ? 2u : 0u)
                | (machine.mouseButton(3) != 0 ? 4u : 0u);
            say("mouse " + std::to_string(int(machine.mouseX())) + " " + std::to_string(int(machine.mouseY())) + " "
                + std::to_string(buttons));
        }
        for (std::string key = machine.readKey(); !key.empty(); key = machine.readKey()) {
            std::string codes = "key";
            for (unsigned char c : key)
                codes += " " + std::to_string(int(c));
            say(codes);
            if (key == "q") {
                say("bye");
                machine.endProgram();
            }
        }
    }
}

// Shows a picture file over the screen image, then waits for key presses until closed.
void showPicture(Platform& machine, const char* path, bool fullScreen)
{
    makeScreen(machine);
    machine.drawPicture(machine.loadPicture(path));
    if (fullScreen)
        machine.goFullScreen();
    say("ready");
    for (;;) {
        machine.waitForKeyPress();
        say("pressed");
    }
}

// Draws the invalid handle: the error dialog comes up; after Yes, says so and waits for a key.
void failOnce(Platform& machine)
{
    makeScreen(machine);
    machine.clearScreen();
    machine.printAt(1, 1, "before");
    say("ready");
    machine.drawPicture(platform::invalidHandle);
    say("continued");
    machine.waitForKeyPress();
    say("pressed");
    machine.endProgram();
}

void sayFolder(Platform& machine)
{
    char folder[4096];
    say(std::string("folder ") + (getcwd(folder, sizeof folder) != nullptr ? folder : "?"));
    machine.endProgram();
}

void playOnce(Platform& machine)
{
    makeScreen(machine);
    machine.playSoundFile("no such sound.wav");
    say("played");
    machine.endProgram();
}

} // namespace

int main(int argc, char** argv)
{
    const std::string routine = argc > 1 ? argv[1] : "";
    const bool fullScreen = argc > 2 && std::strcmp(argv[argc - 1], "full") == 0;
    return platform::runSdlProgram(argv[0], [&](Platform& machine) {
        if (routine == "input")
            echoInput(machine, fullScreen);
        else if (routine == "picture" && argc > 2)
            showPicture(machine, argv[2], fullScreen);
        else if (routine == "dialog")
            failOnce(machine);
        else if (routine == "folder")
            sayFolder(machine);
        else if (routine == "sound")
            playOnce(machine);
        // Any other routine returns at once: the program ends as after quit.
    });
}
