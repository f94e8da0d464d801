// window_identity.h -- how the desktop knows the game's window: the class its menu entry names
// and the icon it installs.
#pragma once

namespace platform {

// Called by runSdlProgram before SDL starts. Names the window's class after the menu entry's
// StartupWMClass, so that docks group the window with its launcher; a class the player's
// environment names already is kept.
void claimWindowClass();

// Called by SdlDisplay::openWindow before the first display mode is set. Gives the window the
// game's icon, drawn by the same art as the installed icons. Never fails the window: a desktop
// that takes no icon shows its own.
void showGameIcon();

// Called by SdlDisplay::openWindow once the first display mode is set. On X11, gives the window
// the class claimWindowClass named, both its parts, where the library named it otherwise.
void settleWindowClass();

} // namespace platform
