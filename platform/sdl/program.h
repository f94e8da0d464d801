// program.h -- the program on SDL: the main thread's set-up, its main loop, and the end.
#pragma once

#include "platform.h"

#include <functional>

namespace platform {

// Called by main. Makes the program's folder the current directory, sets SDL up, runs the game
// routine on the game thread and serves the display and input on this thread until the program
// ends. Returns the exit status (0 after quit, the close button or No in the error dialog).
int runSdlProgram(const char* argv0, const std::function<void(Platform&)>& gameRoutine);

} // namespace platform
