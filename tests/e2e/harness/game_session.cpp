// game_session.cpp -- starting the game on its own X server and playing it from outside.
#include "game_session.h"


#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

namespace e2e {

// Starts the game against a desktop of its own, sends it pointer and key input, and tells from the
// screen and the sound what it did. The constructor prepares folder, desktop, sound output, note
// listener and screen watcher in that order and launches the game last; its first failure is kept
// in trouble_ and ends the set-up, so callers check that before anything else. Afterwards clicks
// and key presses note when they were made, and the waiting methods use those times to tell
// answers from older screens and the player's own notes from the game's. Notes come from the
// listener where there is one, else from the watcher.
std::string buildFolder()
{
    return std::filesystem::path(support::builtProgram("quavermimic")).parent_path().string();
}

// Copies the program and its data files, passing over the one data file named leftOut. An empty
// result means some step failed; a folder that could not be made shows up as the failure of the
// first copy into it.
std::string copyOfGame(const std::string& folder, const std::string& leftOut)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path from = buildFolder();
    fs::create_directories(fs::path(folder) / "data", error);
    fs::copy_file(from / "quavermimic", fs::path(folder) / "quavermimic", error);
    if (error) return {};
    for (const auto& entry : fs::directory_iterator(from / "data", error)) {
        if (entry.path().filename() == leftOut) continue;
        fs::copy_file(entry.path(), fs::path(folder) / "data" / entry.path().filename(), error);
        if (error) return {};
    }
    // A data folder that cannot be opened gives a loop without passes and leaves its error set,
    // which is caught here.
    return error ? std::string() : folder;
}

std::string anotherKey(const std::string& code)
{
    return code == keyZones[0].code ? keyZones[1].code : keyZones[0].code;
}

namespace {

// Replaces a value in place, so a name already present is not added a second time and the latest
// call wins. The constructor's order of calls depends on that.
void setVariable(support::Environment& environment, const std::string& name, const std::string& value)
{
    for (auto& entry : environment)
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    environment.emplace_back(name, value);
}

// Whether both are regular files with the same bytes.
bool sameRegularFile(const std::string& a, const std::string& b)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_regular_file(a, error) || !fs::is_regular_file(b, error) || fs::file_size(a, error) != fs::file_size(b, error))
        return false;
    std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
    // The second range has no end of its own; the equal sizes checked above keep the comparison
    // from running past it.
    return std::equal(std::istreambuf_iterator<char>(first), std::istreambuf_iterator<char>(),
        std::istreambuf_iterator<char>(second));
}

} // namespace

GameSession::GameSession(SessionOptions options)
    : options_(std::move(options)),
      programFolder_(options_.programFolder.empty() ? buildFolder() : options_.programFolder),
      desktop_(options_.shell, options_.screenWidth, options_.screenHeight),
      place_(centredPlace(options_.screenWidth, options_.screenHeight))
{
    // Comes first because both the copied game and the sound file are put in this folder.
    if (temp_.path().empty()) {
        trouble_ = "no temporary folder";
        return;
    }
    if (!options_.leftOut.empty()) {
        // The copy is made from the build and takes the place of a programFolder given in the
        // options.
        programFolder_ = copyOfGame(temp_.file("game"), options_.leftOut);
        if (programFolder_.empty()) {
            trouble_ = "cannot copy the game without " + options_.leftOut;
            return;
        }
    }
    if (!desktop_.running()) {
        trouble_ = desktop_.trouble();
        return;
    }
    std::string why;
    // The key looks come from the build's pictures, also when the game runs from a copy that lacks some.
    looks_ = KeyLooks::load(buildFolder() + "/data", &why);
    if (!looks_) {
        trouble_ = why;
        return;
    }
    display_ = openDisplay(desktop_.display());
    if (!display_) {
        trouble_ = "cannot connect to " + desktop_.display();
        return;
    }
    audioFile_ = temp_.file("audio.raw");
    support::Environment environment = desktop_.environment();
    // Picked out ahead of the other options because the choice of sound driver, the disk delay and
    // the listener all depend on which SDL library the game will load.
    for (const auto& [name, value] : options_.environment)
        if (name == "LD_LIBRARY_PATH") libraryFolder_ = value;
    if (options_.soundServer) {
        server_ = std::make_unique<support::SoundServer>(*options_.soundServer);
        if (!server_->trouble().empty()) {
            trouble_ = server_->trouble();
            return;
        }
        if (options_.recordSound) {
            // The recording must be running before the game is launched, or the start of its sound
            // could be lost.
            recording_ = std::make_unique<support::SoundServer::Recording>(*server_, audioFile_);
            if (!recording_->started()) {
                trouble_ = "cannot record the sound server's monitor";
                return;
            }
            audioStart_ = Clock::now();
        }
        for (const auto& [name, value] : server_->environment()) setVariable(environment, name, value);
        setVariable(environment, "SDL_AUDIODRIVER", server_->sdlDriver(libraryFolder_));
    } else {
        setVariable(environment, "SDL_AUDIODRIVER", "disk");
        setVariable(environment, "SDL_DISKAUDIOFILE", audioFile_);
        setVariable(environment, "SDL_DISKAUDIODELAY", std::to_string(diskAudioDelay(libraryFolder_)));
    }
    // Applied last, so a test's own values override the ones set above.
    // SDL_AUDIODRIVER=nonexistent, for example, replaces "disk", and the check below then leaves
    // the session without a listener.
    for (const auto& [name, value] : options_.environment) setVariable(environment, name, value);
    // A game without the build's own note files plays some note otherwise or in silence: then
    // only the screen tells the notes.
    bool allNotes = true;
    // Compares each key's note file with the build's; a single one missing or different is enough
    // to do without the listener.
    for (const KeyZone& zone : keyZones)
        allNotes = allNotes && sameRegularFile(programFolder_ + "/data/" + noteFileOf(zone.code), buildFolder() + "/data/" + noteFileOf(zone.code));
    // The notes are heard only where the sound goes to the session's own file: not with another
    // driver, nor when the caller takes the disk driver's output itself (the benchmark's pipe).
    bool heard = true;
    // Looks at the finished environment, after all overrides: a driver other than "disk", or a
    // disk file other than audioFile_, each rules the listener out.
    for (const auto& [name, value] : environment)
        heard = heard && (name != "SDL_AUDIODRIVER" || value == "disk") &&
            (name != "SDL_DISKAUDIOFILE" || value == audioFile_);
    if (heard && allNotes) listener_ = std::make_unique<NoteListener>(audioFile_, libraryFolder_);
    if (listener_ && !listener_->trouble().empty()) {
        trouble_ = listener_->trouble();
        return;
    }
    // Watching begins before the launch, so that the game's first screens are not missed.
    watch_ = std::make_unique<ScreenWatch>(desktop_.display(), *looks_, place_, 0, options_.watchInterval, pointerReach());
    if (options_.beforeLaunch) options_.beforeLaunch(desktop_.display());
    // On a desktop the game's window opens under the pointer and goes full screen around it.
    if (options_.shell != support::Shell::none && !pointerToMiddle()) {
        trouble_ = "the pointer could not be moved to the middle of the desktop";
        return;
    }
    std::vector<std::string> command = options_.wrapper;
    // The first entry of program replaces the default name within programFolder_, and the rest
    // become its arguments. With wrapper {w} and program {p, -x} the command is w, folder/p, -x.
    command.push_back(programFolder_ + "/" + (options_.program.empty() ? std::string("quavermimic") : options_.program.front()));
    if (!options_.program.empty()) command.insert(command.end(), options_.program.begin() + 1, options_.program.end());
    game_ = std::make_unique<support::Process>(command, environment);
    if (!game_->started()) trouble_ = "cannot start " + command.front();
}

int GameSession::audioRate() const { return server_ ? server_->rate() : diskAudioRate(libraryFolder_); }


// The rate is set from audioRate() because a recording runs at the sound server's rate, not at the
// disk driver's.
Sound GameSession::audio() const
{
    Sound sound = readDiskAudio(audioFile_, libraryFolder_);
    sound.rate = audioRate();
    // Work-around (PipeWire 0.3.65): its PulseAudio service starts some streams of classic SDL 1.2, which writes only silence then, with ~5 ms of 0x8080.
    if (server_ && server_->kind() == support::SoundServerKind::pipewire && server_->sdlDriver(libraryFolder_) == "pulse") silenceOpeningBlips(sound);
    return sound;
}

// The game goes first, while the recording, the sound server and the watcher it was started with
// still exist. The connection is closed in the body, before the members, desktop_ among them, are
// destroyed.
GameSession::~GameSession()
{
    game_.reset();
    recording_.reset();
    server_.reset();
    watch_.reset();
    if (display_) XCloseDisplay(display_);
}

// The watcher is tied to one place, so a new place needs a new watcher, and what the old one had
// recorded goes with it. No reference to the old watcher may be kept across this call.
void GameSession::lookAt(ImagePlace place)
{
    watch_.reset();
    place_ = place;
    watch_ = std::make_unique<ScreenWatch>(desktop_.display(), *looks_, place_, 0, options_.watchInterval, pointerReach());
}

// Looks at least once, so a timeout of 0s means a single look at the present screen. The session
// moves to the place found only if it differs from the current one, which spares the watcher and
// its history.
std::optional<ImagePlace> GameSession::findKeyboard(Clock::duration timeout)
{
    // Decoded on the first call and kept for later ones; without this picture there is nothing to
    // search for.
    if (!base_) base_ = decodeJpeg(buildFolder() + "/data/" + pictureFiles[0]);
    if (!base_) return std::nullopt;
    const auto deadline = Clock::now() + timeout;
    do {
        if (const auto found = findScreenImage(screen(), *looks_, *base_)) {
            if (!(*found == place_)) lookAt(*found);
            return found;
        }
        std::this_thread::sleep_for(20ms);
    } while (Clock::now() < deadline);
    return std::nullopt;
}

namespace {

// The pointer's picture drawn at rest in the bottom-right corner reaches this far up and left.
constexpr int restingPointerReach = 8;

} // namespace

// The same reach goes to the watcher and to screen(), so both leave out the same corner. Elsewhere
// than on weston it is 0 and nothing is blackened.
int GameSession::pointerReach() const { return options_.shell == support::Shell::weston ? restingPointerReach : 0; }

Frame GameSession::screen()
{
    // The root window covers the whole display, so positions in this frame are display positions.
    Frame frame = grabAll(display_, DefaultRootWindow(display_));
    blackenCorner(frame, pointerReach());
    return frame;
}

bool GameSession::restPointer()
{
    // Two moves: a compositor that has not seen the pointer move yet takes the first as its entry.
    return support::moveMouse(desktop_.display(), options_.screenWidth - 2, options_.screenHeight - 2) &&
        support::moveMouse(desktop_.display(), options_.screenWidth - 1, options_.screenHeight - 1);
}

bool GameSession::pointerToMiddle()
{
    return support::moveMouse(desktop_.display(), options_.screenWidth / 2, options_.screenHeight / 2);
}

// Takes four black corners as the sign that full screen has come, and moves the pointer only then.
// On weston screen() has already blackened the bottom-right corner, so the other three decide
// there.
bool GameSession::restPointerOnceFullScreen(Clock::duration timeout)
{
    const int right = options_.screenWidth - 1;
    const int bottom = options_.screenHeight - 1;
    const std::string covered = waitForScreen(
        [&](const Frame& frame) {
            for (const auto& [x, y] : {std::pair{0, 0}, {right, 0}, {0, bottom}, {right, bottom}})
                if (frame.at(x, y) != 0) return "the display's corner (" + std::to_string(x) + ", " + std::to_string(y) + ") is not black";
            return std::string();
        },
        timeout);
    if (!covered.empty() || !restPointer())
        return false;
    // Weston moves its pointer by the steps of the X pointer, and by none while a window holds it
    // locked, as SDL does just then, making the full screen with the pointer hidden: an entry anew
    // puts it where the X pointer is.
    // Work-around (weston 10, 14, 16): on X11 a pointer move made while the game locks the pointer is lost for good.
    return options_.shell != support::Shell::weston || support::reenterPointer(desktop_.display());
}

// Runs the check at least once and returns its last answer, empty on success. The deadline is
// looked at only after the pause, so a call can outlast its timeout by one poll and one check.
std::string GameSession::waitForScreen(const std::function<std::string(const Frame&)>& check, Clock::duration timeout,
    Clock::duration poll)
{
    const auto deadline = Clock::now() + timeout;
    std::string mismatch;
    do {
        mismatch = check(screen());
        if (mismatch.empty()) return mismatch;
        std::this_thread::sleep_for(poll);
    } while (Clock::now() < deadline);
    return mismatch;
}

namespace {

// A check of the text cells, run on the screen image as it stands on the display (unscaled, at
// its origin) or as read back from its scaled picture.
std::string readText(const Frame& frame, const ImagePlace& place,
    const std::function<std::string(const Frame& image, Point origin, Reading reading)>& check)
{
    return place.scaled() ? check(textView(frame, place), {0, 0}, Reading::scaled)
                          : check(frame, place.origin, Reading::exact);
}

} // namespace

// Checks two sources in each round: the screenfuls the watcher recorded, then the display as it is
// now. The record catches a screen that came and went between two looks of this loop.
std::string GameSession::waitForSeen(const ImageCheck& check, Clock::duration timeout)
{
    const auto deadline = Clock::now() + timeout;
    // Starting from the last input keeps a screen shown before a click or key press from passing
    // as the answer to it.
    std::size_t next = watch_ ? watch_->screenfulAt(lastInput_) : 0;
    std::string mismatch;
    do {
        for (const Screenful& seen : watch_ ? watch_->screenfuls(next) : std::vector<Screenful>()) {
            // Counts every screenful handed out, so the next round checks only those recorded
            // since.
            ++next;
            // The recorded cells are drawn afresh as an unscaled image, hence the origin of {0, 0}
            // whatever the place on the display.
            if (check(drawCells(seen.cells), {0, 0}, seen.reading, seen.shown).empty()) return {};
        }
        const Frame frame = screen();
        const std::string shown =
            place_.scaled() ? looks_->shown(imageView(frame, place_), {0, 0}) : looks_->shown(frame, origin());
        // A mismatch handed back always describes the live display; recorded screenfuls that fail
        // leave no message.
        mismatch = readText(frame, place_, [&](const Frame& image, Point at, Reading reading) {
            return check(image, at, reading, shown);
        });
        if (mismatch.empty()) return mismatch;
        std::this_thread::sleep_for(20ms);
    } while (Clock::now() < deadline);
    return mismatch;
}

std::string GameSession::waitForText(int row, int column, const std::string& text, Clock::duration timeout)
{
    return waitForSeen(
        [&](const Frame& image, Point at, Reading reading, const std::string&) {
            return textMismatch(image, at, row, column, text, reading);
        },
        timeout);
}

std::string GameSession::waitForPictureWith(const std::string& shown, const std::vector<Line>& lines,
    Clock::duration timeout)
{
    return waitForSeen(
        [&](const Frame& image, Point at, Reading reading, const std::string& seen) {
            // The picture is compared before the lines, so a wrong picture is reported as such and
            // not as missing text.
            if (seen != shown) return "the screen shows \"" + seen + "\", not \"" + shown + "\"";
            for (const Line& line : lines) {
                const std::string mismatch = textMismatch(image, at, line.row, line.column, line.text, reading);
                if (!mismatch.empty()) return mismatch;
            }
            return std::string();
        },
        timeout);
}

std::string GameSession::waitForClearedScreen(const std::vector<Line>& lines, Clock::duration timeout)
{
    return waitForSeen(
        [&](const Frame& image, Point at, Reading reading, const std::string&) {
            return clearedScreenMismatch(image, at, lines, reading);
        },
        timeout);
}

// Tries the places in turn on the same grabbed frame, and the first that matches wins. On failure
// the message is that of the last place tried; with no places at all the call waits out its
// timeout. On success why is set to an empty string.
std::optional<ImagePlace> GameSession::findClearedScreen(const std::vector<Line>& lines,
    const std::vector<ImagePlace>& places, Clock::duration timeout, std::string* why)
{
    std::optional<ImagePlace> found;
    const std::string mismatch = waitForScreen(
        [&](const Frame& frame) {
            std::string mismatch = "no place to look at";
            for (const ImagePlace& place : places) {
                mismatch = readText(frame, place, [&](const Frame& image, Point at, Reading reading) {
                    return clearedScreenMismatch(image, at, lines, reading);
                });
                if (mismatch.empty()) {
                    found = place;
                    break;
                }
                mismatch += " with the image " + describePlace(place);
            }
            return mismatch;
        },
        timeout);
    if (why) *why = mismatch;
    if (found && !(*found == place_)) lookAt(*found);
    return found;
}

bool GameSession::clickAt(Point display)
{
    // Taken before the pointer moves, so that even the quickest answer counts as coming after the
    // input.
    lastInput_ = Clock::now();
    // The pointer comes from one pixel below, so a movement always goes ahead of the press, as
    // with a hand on a mouse, even when the same key is clicked twice.
    return support::moveMouse(desktop_.display(), display.x, display.y + 1) &&
        support::moveMouse(desktop_.display(), display.x, display.y) && support::click(desktop_.display(), 1);
}

bool GameSession::clickKey(const std::string& code)
{
    const KeyZone* zone = zoneOf(code);
    if (!zone) return false;
    // Noted before the click is sent: a note that begins earlier in the file than this frame count
    // cannot be the click's own. An unknown key has returned by now and leaves no entry.
    keyClicks_.push_back({code, Clock::now(), framesWritten(audioFile_)});
    return clickAt(place_.onDisplay(zoneCentre(*zone)));
}

// True once the key was seen lit and the keyboard then at rest. Each of the two waits gets the
// whole timeout, so the call can last twice as long.
bool GameSession::playKey(const std::string& code, Clock::duration timeout)
{
    // Without this, an earlier lighting of the same key, such as the game's own playback, could be
    // taken for the click's.
    watch_->skipToNow();
    if (!clickKey(code)) return false;
    return watch_->waitFor(code, timeout) && watch_->waitFor("00", timeout);
}

bool GameSession::pressKey(const std::string& name)
{
    lastInput_ = Clock::now();
    return support::pressKey(desktop_.display(), name);
}

// Returns up to count notes the game played, fewer if the time runs out; one deadline covers the
// whole call. The file holds the player's notes too, so those of earlier clicks are passed over
// first: after clicks on C1 and G1, the notes C1, G1, C1 heard next give just the last C1.
std::vector<std::string> GameSession::watchNotes(int count, Clock::duration timeout)
{
    const auto deadline = Clock::now() + timeout;
    std::vector<std::string> notes;
    if (!listener_) {
        // A game that sounds nowhere: the notes the watcher saw lit.
        while (int(notes.size()) < count) {
            const auto sighting = watch_->waitForKey(deadline - Clock::now());
            if (!sighting) break;
            notes.push_back(sighting->shown);
        }
        return notes;
    }
    for (; clicksHeard_ < keyClicks_.size(); ++clicksHeard_) {
        const KeyClick& click = keyClicks_[clicksHeard_];
        // When time runs out here, clicksHeard_ still points at this click, so the next call goes
        // on waiting for its note.
        const std::optional<HeardNote> note = listener_->next(deadline - Clock::now());
        if (!note) return notes;
        // A note that is not the click's is one the game played: it counts.
        if (note->code != click.code || note->frame < click.framesBefore) {
            notes.push_back(note->code);
            lastWatched_ = note;
            break;
        }
    }
    // Once a note of the game has turned up, the clicks still unmatched are given up, so that
    // later calls do not expect their notes.
    clicksHeard_ = keyClicks_.size();
    while (int(notes.size()) < count) {
        const std::optional<HeardNote> note = listener_->next(deadline - Clock::now());
        if (!note) break;
        notes.push_back(note->code);
        lastWatched_ = note;
    }
    return notes;
}

// The keyboard looks the same before a key lights up as after it goes dark, so the look alone does
// not show that the last note is over.
bool GameSession::waitForRest()
{
    if (!listener_) return watch_->waitFor("00", patience).has_value();
    // Waits until the file reaches 0.35 s past the start of the last note, which is 7717 frames at
    // a rate of 22050. Only then is the screen worth asking.
    if (lastWatched_ && !waitForFrames(audioFile_, lastWatched_->frame + std::size_t(listener_->rate() * 0.35))) return false;
    // Reads the display itself rather than the watcher's sightings, which may include a rest from
    // before the note.
    return waitForScreen([&](const Frame& frame) {
        const std::string shown = place_.scaled() ? looks_->shown(imageView(frame, place_), {0, 0}) : looks_->shown(frame, origin());
        return shown == "00" ? std::string() : "the screen shows \"" + shown + "\", not the keyboard at rest";
    }).empty();
}

std::optional<std::string> GameSession::waitForFirstNote(Clock::duration timeout)
{
    const auto notes = watchNotes(1, timeout);
    if (notes.empty() || !waitForRest()) return std::nullopt;
    // With a listener the notes were taken from the sound, and the watcher still holds their
    // sightings; they are dropped so that a later wait starts afresh. Without one, the waits above
    // have already used them up.
    if (listener_) watch_->skipToNow();
    return notes.front();
}

// Counts from turn 1, so it needs a game whose first playback has not been taken yet. In each turn
// it listens, waits for the rest, then clicks the notes back.
std::vector<std::string> GameSession::winTurns(int turns)
{
    std::vector<std::string> heard;
    for (int turn = 1; turn <= turns; ++turn) {
        // Turn n must play n notes, the first n - 1 being those of the turn before: after C1, G1 a
        // third turn may be C1, G1, C2. Anything else is returned as heard, for the caller to see.
        // The size is compared first, which keeps std::equal within notes.
        const auto notes = watchNotes(turn);
        if (notes.size() != std::size_t(turn) || !std::equal(heard.begin(), heard.end(), notes.begin()))
            return notes;
        heard = notes;
        if (!waitForRest()) return heard;
        for (const auto& note : notes)
            if (!playKey(note)) return heard;
    }
    return heard;
}

namespace {

// A note on a sighting that came after the watcher was held up long enough to miss a 0.1 s look.
std::string unseen(const Sighting& sighting)
{
    // Rounded down to whole milliseconds: 99 gives no remark, 100 does.
    const auto blind = std::chrono::duration_cast<std::chrono::milliseconds>(sighting.unseenBefore).count();
    return blind >= 100 ? "(unseen " + std::to_string(blind) + " ms before)" : "";
}

} // namespace

std::string GameSession::story() const
{
    constexpr std::size_t told = 40;
    const auto history = watch_ ? watch_->history() : std::vector<Sighting>();
    std::string story = "seen (ms from the start):";
    // Tells only the latest sightings: of 55, it starts at index 15. The test before the
    // subtraction keeps the unsigned difference from wrapping when there are fewer than 40.
    for (std::size_t i = history.size() > told ? history.size() - told : 0; i < history.size(); ++i)
        story += " " + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(history[i].when - started_).count()) +
            "=\"" + history[i].shown + "\"" + unseen(history[i]);
    return story;
}

// Lists the direct children of the root that are viewable. Their positions are relative to the
// root and so serve as display positions, which lookAt can take. A window without a name gets an
// empty title.
std::vector<GameSession::ShownWindow> GameSession::shownWindows()
{
    std::vector<ShownWindow> shown;
    Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, root, &root, &parent, &children, &count)) return shown;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        // A window may close between the listing and this request; it is then skipped like an
        // unmapped one.
        if (!XGetWindowAttributes(display_, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        char* name = nullptr;
        std::string title;
        if (XFetchName(display_, children[i], &name) && name) {
            title = name;
            XFree(name);
        }
        shown.push_back({children[i], title, {attributes.x, attributes.y, attributes.width, attributes.height}});
    }
    // Xlib allocated the list, and it is null when the root has no children.
    if (children) XFree(children);
    return shown;
}

Window GameSession::gameWindow()
{
    // The zero timeout asks about the present moment without waiting; 0, which is no window's id,
    // stands for none found.
    return support::waitForWindow(desktop_.display(), "Untitled", std::chrono::milliseconds(0)).value_or(0);
}

} // namespace e2e
