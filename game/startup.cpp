// startup.cpp -- start-up in its fixed order, and quitGame.
#include "startup.h"

namespace game {

void startUp(platform::Platform& machine, GameState& state)
{
    state.screenImage = machine.createScreenImage(platform::screenWidth, platform::screenHeight,
                                                  platform::screenDepth);
    // Shown before loading, so that the pictures come out in the screen's 32-bit format.
    machine.showScreenImage(state.screenImage);
    state.basePicture = machine.loadPicture(basePictureFile);
    for (int i = 0; i < keyCount; ++i)
        state.keyPictures[i] = machine.loadPicture(keys[i].picture);
    machine.goFullScreen();
    machine.showPointer();
    machine.wait(1);
    state.winTune = "C1D1E1F1G1A1B1C2";
    state.loseTune = "B1F1B1F1B1F1B1F1";
    state.freePlay = 0;
}

void quitGame(platform::Platform& machine, const GameState& state)
{
    machine.freePicture(state.basePicture);
    for (platform::ImageHandle picture : state.keyPictures)
        machine.freePicture(picture);
    machine.endProgram();
}

} // namespace game
