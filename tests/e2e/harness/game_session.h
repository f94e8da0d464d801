// game_session.h -- the real game on a private X server, with a player's eyes and hands on it.
#pragma once

#include "disk_audio.h"
#include "image_place.h"
#include "key_looks.h"
#include "note_listener.h"
#include "screen_watch.h"
#include "text_cells.h"

#include "desktop.h"
#include "process.h"
#include "sound_server.h"
#include "x_tools.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct SessionOptions {
    int screenWidth = 640;
    int screenHeight = 480;
    // What runs on the X server besides the game: nothing, a window manager, or a Wayland desktop.
    support::Shell shell = support::Shell::none;
    // The folder the game is run from (holding quavermimic and data/); the build folder when empty.
    std::string programFolder;
    // A file of data/ the game is to run without ("_00.jpg"): the session then runs a copy of the
    // build's game, made in its own folder with that file left out. Nothing is left out when empty.
    std::string leftOut;
    // The program of that folder to run instead of the game, and its arguments (the benchmark's
    // minimal program). The game when empty.
    std::vector<std::string> program;
    // Where the game's sound goes: none, SDL's disk driver into the session's folder, which holds
    // the exact samples the game mixed; else through a private sound server of this kind, whose
    // sink's monitor is recorded, as a player hears it.
    // QUAVER_TEST_SOUND (disk, pulseaudio or pipewire) picks it for the cases that listen.
    std::optional<support::SoundServerKind> soundServer = support::soundServerOfTest();
    // Whether the session records the server's monitor into audioFile() (a recording keeps the
    // server busy: a measure of the server's idle cost makes its own).
    bool recordSound = true;
    // Set in the game's environment over the session's own (SDL_AUDIODRIVER and where it writes or plays).
    support::Environment environment;
    // Put in front of the program, as {"strace", "-f", "-o", FILE}.
    std::vector<std::string> wrapper;
    // How often the watcher reads the key zones.
    Clock::duration watchInterval = 15ms;
    // Called with the display's name once the server is up, just before the game starts.
    std::function<void(const std::string&)> beforeLaunch;
};

class GameSession {
public:
    explicit GameSession(SessionOptions options = {});
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Empty when the server, the pictures and the game all started; else what failed.
    const std::string& trouble() const { return trouble_; }

    const std::string& display() const { return desktop_.display(); }
    support::Process& game() { return *game_; }
    ScreenWatch& watch() { return *watch_; }
    const KeyLooks& looks() const { return *looks_; }
    const support::TempFolder& folder() const { return temp_; }
    // The game's sound as it reaches the output: the disk audio file, or the recording of the sound
    // server's monitor (16-bit stereo frames both, growing as the output plays).
    const std::string& audioFile() const { return audioFile_; }
    // The folder the game's SDL 1.2 comes from, as its LD_LIBRARY_PATH names it (empty: the one
    // this process finds), whose disk driver writes the file.
    const std::string& libraryFolder() const { return libraryFolder_; }
    // The frames a second of the audio file, and the file as it is now at that rate.
    int audioRate() const;
    Sound audio() const;
    // When the audio file's first frame went by, about: the recording's start; nothing for the disk
    // audio file, which begins with the game's first sound.
    std::optional<Clock::time_point> audioStart() const { return audioStart_; }
    // The sound server the game plays through; nothing when it writes to the disk.
    support::SoundServer* soundServer() { return server_.get(); }
    // Where the screen image's top-left corner lies on the display: centred in full screen at first.
    Point origin() const { return place_.origin; }
    // Where the screen image stands and at what size.
    const ImagePlace& place() const { return place_; }
    // Looks for the screen image elsewhere from now on (the window's place after leaving full screen,
    // or the scaled full screen of sdl12-compat).
    void lookAt(ImagePlace place);
    void lookAt(Point origin) { lookAt(ImagePlace(origin)); }
    // Waits until the display shows the keyboard somewhere (see findScreenImage), and looks there
    // from then on; the place, or nothing when the keyboard did not show.
    std::optional<ImagePlace> findKeyboard(Clock::duration timeout = patience);
    // Stops reading the screen until the next lookAt, so that the display server's idle work can
    // be measured without the reads; watch() must not be used meanwhile.
    void stopWatching() { watch_.reset(); }

    // The whole display as it is now. On weston, whose picture shows the pointer, the few pixels
    // the pointer covers at rest are black.
    Frame screen();
    // Puts the pointer at rest: in the display's bottom-right corner, where a compositor draws
    // it over a few pixels that nothing the tests read needs.
    bool restPointer();
    // Puts the pointer where the game's window covers it however it stands: in the middle of the
    // display, which every 640 x 480 window on it, the image centred full screen and the image
    // scaled to fill it all cover, above the keys and below the texts the tests read. On a desktop
    // the game starts with the pointer here.
    // Work-around (weston 10): a window that confines the pointer, resized with the pointer outside, aborts it.
    bool pointerToMiddle();
    // Waits until the game's window covers the whole display (its four corners black, where a
    // desktop shows its own panel and background), then puts the pointer at rest; on weston it
    // enters the output anew there, so that weston's pointer stands where the X pointer does.
    bool restPointerOnceFullScreen(Clock::duration timeout = patience);
    // Waits until the check of the screen gives the empty text; the last mismatch when it never does.
    std::string waitForScreen(const std::function<std::string(const Frame&)>& check, Clock::duration timeout = patience,
        Clock::duration poll = 20ms);
    // A check of the screen image (its top-left corner at `origin` in `image`) and the key it
    // shows; empty when it passes, else what is wrong.
    using ImageCheck = std::function<std::string(const Frame& image, Point origin, Reading reading, const std::string& shown)>;
    // Waits until the check passes on a screen the watcher recorded since the last click or key
    // the session sent (the one standing then among them), or on the screen as it is now: a
    // screen the game keeps up for a moment counts however late the test comes to look. The
    // last mismatch on the screen now when it never does.
    std::string waitForSeen(const ImageCheck& check, Clock::duration timeout = patience);
    // Waits until the text is seen standing at its cells (as waitForSeen).
    std::string waitForText(int row, int column, const std::string& text, Clock::duration timeout = patience);
    // Waits until one screen seen shows the picture (a code of KeyLooks) with these lines printed
    // over it (as waitForSeen). The game keeps such a screen up for a while (2 s for "Get ready...").
    std::string waitForPictureWith(const std::string& shown, const std::vector<Line>& lines,
        Clock::duration timeout = patience);
    // Waits until a screen seen is black but for these lines (as waitForSeen).
    std::string waitForClearedScreen(const std::vector<Line>& lines, Clock::duration timeout = patience);
    // Waits until the screen is black but for these lines with the screen image at one of the
    // places (a full screen unscaled in the middle, or scaled to fill the display), and looks
    // there from then on; the place, or nothing (and the last mismatch in `why`) on timeout.
    std::optional<ImagePlace> findClearedScreen(const std::vector<Line>& lines, const std::vector<ImagePlace>& places,
        Clock::duration timeout = patience, std::string* why = nullptr);

    // Moves the pointer to a display point and clicks the left button there.
    bool clickAt(Point display);
    // Clicks the middle of a key's zone.
    bool clickKey(const std::string& code);
    // Clicks a key and waits until the screen shows it pressed and then released.
    bool playKey(const std::string& code, Clock::duration timeout = patience);
    // Types a key by its X name ("h", "Escape", "alt+Return").
    bool pressKey(const std::string& name);

    // A click on a key, as clickKey made it.
    struct KeyClick {
        std::string code;
        Clock::time_point when;   // just before the click was sent
        std::size_t framesBefore; // the disk audio file's frames at that moment
    };
    // Every key clicked so far, in order.
    const std::vector<KeyClick>& keyClicks() const { return keyClicks_; }

    // Waits for the next `count` notes the game plays and gives their codes (fewer on timeout),
    // as the sound output has them begin: the notes of the clicks made so far come first and are
    // left out, each heard after its click. A game whose sound goes elsewhere than the disk
    // driver, or that lacks a note file: the notes the watcher saw lit, where two equal notes in
    // a row may read as one.
    std::vector<std::string> watchNotes(int count, Clock::duration timeout = patience);
    // Waits until the screen shows the keyboard at rest after the last note watched: once the
    // sound output has gone on past the note's quarter of a second, so the screen shows that
    // note or what came after it.
    bool waitForRest();
    // Waits for the first note of a playback and the keyboard after it; the note's code. The
    // watcher's sightings start anew from there.
    std::optional<std::string> waitForFirstNote(Clock::duration timeout = patience);
    // Plays turns from the first on, each repeated back exactly, until `turns` are done; the
    // song heard so far. Fewer notes when the game stopped playing.
    std::vector<std::string> winTurns(int turns);

    // What the watcher saw, the last sightings with their times: for a failure message.
    std::string story() const;

    // The game's window, titled "Untitled" (0 when there is none).
    Window gameWindow();
    // The top-level windows that can be seen now, with their titles.
    struct ShownWindow {
        Window id;
        std::string title;
        support::WindowPlace place;
    };
    std::vector<ShownWindow> shownWindows();

private:
    // How far the pointer at rest reaches into the display's bottom-right corner, where the
    // screen reads as black: on weston, whose picture shows it.
    int pointerReach() const;

    SessionOptions options_;
    std::string programFolder_;
    support::TempFolder temp_;
    support::Desktop desktop_;
    std::string trouble_;
    std::optional<KeyLooks> looks_;
    ImagePlace place_;
    std::optional<Picture> base_; // the keyboard with no key pressed, for finding the image
    std::string audioFile_;
    std::unique_ptr<support::SoundServer> server_;
    std::unique_ptr<support::SoundServer::Recording> recording_;
    std::optional<Clock::time_point> audioStart_;
    std::string libraryFolder_;
    std::unique_ptr<support::Process> game_;
    std::unique_ptr<ScreenWatch> watch_;
    Display* display_ = nullptr;
    std::vector<KeyClick> keyClicks_;
    std::unique_ptr<NoteListener> listener_; // none when the game's sound goes elsewhere
    std::size_t clicksHeard_ = 0;          // the clicks whose notes the listener has taken
    std::optional<HeardNote> lastWatched_; // the last note watchNotes gave
    Clock::time_point started_ = Clock::now();
    Clock::time_point lastInput_ = started_; // when the last click or key was sent
};

// The folder where the build put quavermimic and data/.
std::string buildFolder();

// Copies quavermimic and its data/ into the folder, leaving out one file of data/ (none when
// empty), so a test can break the game's files without touching the build's. The folder, or
// the empty text when the copy failed.
std::string copyOfGame(const std::string& folder, const std::string& leftOut);

// A key other than `code`, for a deliberately wrong note.
std::string anotherKey(const std::string& code);

} // namespace e2e
