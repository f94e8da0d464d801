// platform.h -- the one door through which the game reaches the machine.
//
// Every member is called by the game thread only, in the order the game's
// steps need them. "Blocks" means the call returns only after time has passed
// on the game's clock; every other member returns at once. A member that fails
// does nothing more and records an error number; the back end reports it to
// the player after the member returns (the error dialog), so the game itself
// never checks a result for failure.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// A picture or the screen image held by the platform. Valid handles are
// below -1; -1 is what a failed load gives back.
using ImageHandle = std::int32_t;
constexpr ImageHandle invalidHandle = -1;

// Truth values handed back to the game: -1 for yes, 0 for no.
constexpr std::int32_t yes = -1;
constexpr std::int32_t no = 0;

// Error numbers the platform reports.
constexpr int illegalFunctionCall = 5;
constexpr int invalidHandleError = 258;

// The screen image's fixed geometry and the text grid laid over it.
constexpr int screenWidth = 640;
constexpr int screenHeight = 480;
constexpr int screenDepth = 32;
constexpr int textColumns = 80;
constexpr int textRows = 30;
constexpr int cellWidth = 8;
constexpr int cellHeight = 16;

class Platform {
public:
    virtual ~Platform() = default;

    // --- screen image and window ---
    // Start-up: makes a new all-zero image (640 x 480 x 32). Returns its handle.
    virtual ImageHandle createScreenImage(int width, int height, int depth) = 0;
    // Start-up: the display shows this image from the next refresh on; text and drawing go to it.
    virtual void showScreenImage(ImageHandle image) = 0;
    // Start-up: decodes a picture file to 32-bit 0xAARRGGBB; -1 when missing or undecodable, nothing reported.
    virtual ImageHandle loadPicture(const std::string& path) = 0;
    // Shutdown: releases a picture; an invalid handle reports 258.
    virtual void freePicture(ImageHandle picture) = 0;
    // Note display: draws the whole picture over the whole screen image (scaled, alpha-blended); invalid handle reports 258.
    virtual void drawPicture(ImageHandle picture) = 0;
    // Start-up: blocks until the display has switched to full screen (or found no fitting mode).
    virtual void goFullScreen() = 0;
    // Start-up: the mouse pointer shows from now on, in the window and in full screen.
    virtual void showPointer() = 0;

    // --- text grid (80 x 30 cells of 8 x 16 pixels, rows and columns from 1) ---
    // Paints the screen image opaque black and puts the cursor at row 1, column 1.
    virtual void clearScreen() = 0;
    // Moves the cursor; a row outside 1..30 or a column outside 1..80 reports 5 and keeps it.
    virtual void locate(std::int32_t row, std::int32_t column) = 0;
    // Prints the text at the cursor, white on black, wrapping at the right edge; does not end the line.
    virtual void print(const std::string& text) = 0;
    // Cursor to column 1 of the next row; below row 29 scrolls rows 2..29 up.
    virtual void endLine() = 0;
    // The form in which the game prints its lines: locate, print, end the line.
    void printAt(std::int32_t row, std::int32_t column, const std::string& text)
    {
        locate(row, column);
        print(text);
        endLine();
    }

    // --- keyboard ---
    // Never blocks: yields the time slice, then takes the oldest key: "" for none, one character,
    // or two characters (code 0 and the scan code) for a key without a character or with Alt.
    virtual std::string readKey() = 0;
    // Blocks until a key is pressed after the call began (or the window closes); takes nothing from the queue.
    virtual void waitForKeyPress() = 0;

    // --- mouse ---
    // Makes the oldest waiting mouse record current: -1 if one was waiting, 0 if none (the current one stays).
    virtual std::int32_t takeMouseRecord() = 0;
    // The current record's x in screen-image pixels, centring taken off, clamped to 0..639.
    virtual double mouseX() = 0;
    // The current record's y in screen-image pixels, centring taken off, clamped to 0..479.
    virtual double mouseY() = 0;
    // -1 if the button (1 left, 2 middle, 3 right) is held in the current record, else 0.
    virtual std::int32_t mouseButton(std::int32_t button) = 0;

    // --- idling without burning the processor; each behaves exactly like polling that found nothing ---
    // Blocks until a mouse record is waiting, or a display-mode change has made a new current mouse
    // record since the game last read the mouse (or the window closes).
    virtual void waitForMouseRecord() = 0;
    // Blocks as waitForMouseRecord does, or until a key is waiting.
    virtual void waitForMouseRecordOrKey() = 0;

    // --- sound ---
    // Never blocks: ends the sound an earlier call started (it fades out over a few milliseconds),
    // then plays this file, read anew, once at full volume; a file that does not read as a sound is
    // silence. The first call opens the audio output; if it cannot be opened the program says so on
    // standard error and ends at once with status 10001.
    virtual void playSoundFile(const std::string& path) = 0;

    // --- time and chance ---
    // Blocks for whole milliseconds of seconds x 1000; below 0 or above 2147483.647 reports 5 and does not wait.
    virtual void wait(double seconds) = 0;
    // Seeds the random generator from the time of day.
    virtual void seedRandomFromClock() = 0;
    // The next random number x, uniform with 0 <= x < 1.
    virtual double nextRandom() = 0;

    // --- the end ---
    // Quit: marks the program as closing. The real back end never returns from it (the main thread
    // exits with status 0); a test double may return, and the game then does nothing more.
    virtual void endProgram() = 0;
};

} // namespace platform
