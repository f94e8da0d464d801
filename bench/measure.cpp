// measure.cpp -- launching, playing and timing one game.
#include "measure.h"

#include "disk_audio.h"
#include "flood.h"
#include "game_session.h"
#include "loaded_cores.h"
#include "proc_stats.h"
#include "sound_server.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>

namespace bench {

using namespace e2e;
using std::chrono::duration;
using std::chrono::milliseconds;

namespace {

// The desktops when the target names none: Xvfb at the game's own size, and weston's output as a
// player's desktop, where the game's full screen is its image scaled to fit.
constexpr int x11Width = 640;
constexpr int x11Height = 480;
constexpr int waylandWidth = 1024;
constexpr int waylandHeight = 768;

int desktopWidth(const Target& target) { return target.width > 0 ? target.width : target.wayland ? waylandWidth : x11Width; }
int desktopHeight(const Target& target) { return target.height > 0 ? target.height : target.wayland ? waylandHeight : x11Height; }

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return duration<double, std::milli>(to - from).count();
}

// Waits for the first window mapped on the display whose root the connection watches.
bool waitForMap(Display* display, Clock::duration timeout, Clock::time_point* when)
{
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify) {
                *when = Clock::now();
                return true;
            }
        }
        pollfd ready{ConnectionNumber(display), POLLIN, 0};
        poll(&ready, 1, 1);
    }
    return false;
}

// What the game's disk audio driver hands on, read from a named pipe as it comes. The driver takes
// a buffer of 512 frames the moment the mixer has filled it and then waits as long as the buffer
// plays, as a sound card takes it (a card plays it after the buffers it holds already). Its writes
// go through the C library's buffer, which holds every other one back until the next: of the
// buffers that come together, each but the last was taken one wait earlier.
class AudioTap {
public:
    AudioTap(std::string path, milliseconds bufferWait) : path_(std::move(path)), bufferWait_(bufferWait)
    {
        if (mkfifo(path_.c_str(), 0600) != 0) return;
        fd_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd_ < 0) return;
        // Room for seconds of sound, so that a late read never holds the game's audio thread.
        fcntl(fd_, F_SETPIPE_SZ, 1 << 20);
        thread_ = std::thread([this] { run(); });
    }
    // The game must have ended first: its driver's next write would find no reader.
    ~AudioTap()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) close(fd_);
    }
    AudioTap(const AudioTap&) = delete;
    AudioTap& operator=(const AudioTap&) = delete;

    bool ready() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

    // Frames the driver had taken by `when`.
    std::size_t framesAt(Clock::time_point when) const
    {
        std::lock_guard<std::mutex> guard(lock_);
        const auto buffers = std::count_if(taken_.begin(), taken_.end(), [&](auto time) { return time <= when; });
        return std::size_t(buffers) * bufferFrames;
    }

    // When the driver took the buffer holding `frame`; nullopt if it never did.
    std::optional<Clock::time_point> whenTaken(std::size_t frame) const
    {
        std::lock_guard<std::mutex> guard(lock_);
        const std::size_t buffer = frame / bufferFrames;
        return buffer < taken_.size() ? std::optional<Clock::time_point>(taken_[buffer]) : std::nullopt;
    }

    // Everything that came, as frames of the library's driver.
    Sound sound(const std::string& libraryFolder) const
    {
        std::lock_guard<std::mutex> guard(lock_);
        return diskAudioOf(bytes_, libraryFolder);
    }

private:
    static constexpr std::size_t bufferFrames = 512; // classic SDL 1.2's; sdl12-compat's SDL 2 device differs

    void run()
    {
        std::vector<char> piece(1 << 16);
        while (!stop_) {
            pollfd ready{fd_, POLLIN, 0};
            poll(&ready, 1, 20);
            const ssize_t got = read(fd_, piece.data(), piece.size());
            if (got > 0) {
                const auto now = Clock::now();
                std::lock_guard<std::mutex> guard(lock_);
                bytes_.insert(bytes_.end(), piece.begin(), piece.begin() + got);
                const std::size_t complete = bytes_.size() / (bufferFrames * bytesPerFrame);
                for (std::size_t buffer = taken_.size(); buffer < complete; ++buffer)
                    taken_.push_back(now - bufferWait_ * long(complete - 1 - buffer));
            } else if (ready.revents & POLLHUP) {
                std::this_thread::sleep_for(5ms); // the game has gone
            }
        }
    }

    const std::string path_;
    const milliseconds bufferWait_;
    int fd_ = -1;
    mutable std::mutex lock_;
    std::vector<char> bytes_;
    std::vector<Clock::time_point> taken_; // when each buffer was taken
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The first frame from `from` on where the note begins, sample for sample.
std::size_t noteStart(const Sound& sound, std::size_t from, const Sound& note)
{
    constexpr std::size_t sure = 256;
    for (std::size_t frame = from; frame < sound.frames(); ++frame)
        if (framesMatchingNote(sound, frame, note) >= sure) return frame;
    return sound.frames();
}

// The recording of a sound server's monitor, with the moment each of its frames reached the file:
// the file's size is looked at every half millisecond.
class MonitorTap {
public:
    MonitorTap(support::SoundServer& server, const std::string& file) : recording_(server, file), rate_(server.rate())
    {
        if (recording_.started()) thread_ = std::thread([this] { run(); });
    }
    ~MonitorTap()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    MonitorTap(const MonitorTap&) = delete;
    MonitorTap& operator=(const MonitorTap&) = delete;

    bool ready() const { return recording_.started(); }

    // Frames in the file at `when`.
    std::size_t framesAt(Clock::time_point when) const
    {
        std::lock_guard<std::mutex> guard(lock_);
        std::size_t frames = 0;
        for (const auto& [count, time] : arrivals_)
            if (time <= when) frames = count;
        return frames;
    }
    // When `frame` reached the file; nothing if it has not.
    std::optional<Clock::time_point> arrival(std::size_t frame) const
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (const auto& [count, time] : arrivals_)
            if (count > frame) return time;
        return std::nullopt;
    }
    Sound sound() const
    {
        Sound sound = readDiskAudio(recording_.file());
        sound.rate = rate_;
        return sound;
    }

private:
    void run()
    {
        std::size_t last = 0;
        while (!stop_) {
            const std::size_t frames = framesWritten(recording_.file());
            if (frames != last) {
                std::lock_guard<std::mutex> guard(lock_);
                arrivals_.emplace_back(frames, Clock::now());
                last = frames;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }

    support::SoundServer::Recording recording_;
    int rate_;
    mutable std::mutex lock_;
    std::vector<std::pair<std::size_t, Clock::time_point>> arrivals_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Above this a monitor's sample is sound, not the null sink's silence.
constexpr int audibleLevel = 64;

// The processes this one started with one of these names (the X server, the compositor).
std::vector<pid_t> childrenNamed(const std::vector<std::string>& names)
{
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (!proc) return found;
    while (const dirent* entry = readdir(proc)) {
        const pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const auto open = text.find('('), close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 >= text.size()) continue;
        const std::string name = text.substr(open + 1, close - open - 1);
        // After the name: the state, one character, then the parent's pid.
        const pid_t parent = std::atoi(text.c_str() + close + 4);
        if (parent == getpid() && std::find(names.begin(), names.end(), name) != names.end()) found.push_back(pid);
    }
    closedir(proc);
    return found;
}

double cpuSecondsOf(const std::vector<pid_t>& pids)
{
    double sum = 0;
    for (pid_t pid : pids) sum += cpuSeconds(pid);
    return sum;
}

SessionOptions optionsFor(const Setting& setting, const Target& target)
{
    SessionOptions options;
    options.watchInterval = milliseconds(setting.pollMs);
    if (!target.libraryFolder.empty()) options.environment.emplace_back("LD_LIBRARY_PATH", target.libraryFolder);
    if (target.wayland) options.shell = support::Shell::weston;
    options.screenWidth = desktopWidth(target);
    options.screenHeight = desktopHeight(target);
    return options;
}

// Starts the game for the target; on Wayland the session looks at the full screen from the start,
// the screen image scaled to weston's output.
std::unique_ptr<GameSession> startGame(const SessionOptions& options, const Target& target)
{
    auto session = std::make_unique<GameSession>(options);
    if (target.wayland && session->trouble().empty())
        session->lookAt(fittedPlace(desktopWidth(target), desktopHeight(target)));
    return session;
}

// Whether the screen image at the place shows the text at its cells, read as the place needs.
bool textAt(const ImagePlace& place, const Frame& frame, int row, int column, const std::string& text)
{
    return place.scaled() ? textMismatch(textView(frame, place), {0, 0}, row, column, text, Reading::scaled).empty()
                          : textShown(frame, place.origin, row, column, text);
}

// Waits for the announcement in the middle of the display, where a full screen larger than the image
// shows it unscaled or scaled to fit, and looks there from then on; when the read that showed it
// began, or nothing.
std::optional<Clock::time_point> waitForAnnouncement(GameSession& session, const Target& target, int pollMs)
{
    const int width = desktopWidth(target), height = desktopHeight(target);
    const ImagePlace places[] = {session.place(), centredPlace(width, height), fittedPlace(width, height)};
    for (const auto deadline = Clock::now() + 20s;; std::this_thread::sleep_for(milliseconds(pollMs))) {
        const auto reading = Clock::now();
        const Frame frame = session.screen();
        for (const ImagePlace& place : places)
            if (textAt(place, frame, 12, 30, "Generating song...")) {
                if (!(place == session.place())) session.lookAt(place);
                return reading;
            }
        if (reading > deadline) return std::nullopt;
    }
}

// Whether the display shows the game's black full screen: the middle and the corners of the image.
bool blackFullScreen(const GameSession& session, const Frame& frame)
{
    const ImagePlace& place = session.place();
    for (Point p : {Point{320, 240}, Point{4, 4}, Point{635, 4}, Point{4, 475}, Point{635, 475}}) {
        const Point d = place.onDisplay(p);
        if (!frame.holds(d.x, d.y) || frame.at(d.x, d.y) != 0) return false;
    }
    return true;
}

// Clicks a key and waits until the screen shows it pressed and then released; on Wayland the
// pointer goes to rest at once, as weston draws it over the key it clicked.
bool playNote(GameSession& session, const Target& target, const std::string& code)
{
    if (!target.wayland) return session.playKey(code);
    session.watch().skipToNow();
    const bool clicked = session.clickKey(code) && session.restPointer();
    return clicked && session.watch().waitFor(code, 10s) && session.watch().waitFor("00", 10s);
}

// The game's and the display server's processor time over the idle seconds, in % of one core. The
// screen is not read meanwhile: the reads would cost the X server more than the game does.
void measureIdle(GameSession& session, const Setting& setting, const std::vector<pid_t>& servers, double* gamePercent,
    double* serverPercent)
{
    session.stopWatching();
    const double serverBefore = cpuSecondsOf(servers);
    const double cpuBefore = cpuSeconds(session.game().pid());
    const auto idleStart = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(setting.idleSeconds));
    const double cpuAfter = cpuSeconds(session.game().pid());
    const double serverAfter = cpuSecondsOf(servers);
    session.lookAt(session.place());
    const double idleSeconds = duration<double>(Clock::now() - idleStart).count();
    *gamePercent = (cpuAfter - cpuBefore) / idleSeconds * 100;
    *serverPercent = (serverAfter - serverBefore) / idleSeconds * 100;
}

void measureIdle(GameSession& session, const Setting& setting, IdleMoment moment, Figures& figures)
{
    measureIdle(session, setting, childrenNamed({"Xvfb", "weston"}), &figures.idleCpuPercent[moment],
        &figures.serverIdleCpuPercent[moment]);
}

// The display rectangle of the screen image, for a flood of movements over it.
std::pair<Point, Point> imageCorners(const ImagePlace& place)
{
    return {place.origin, {place.origin.x + place.width - 1, place.origin.y + place.height - 1}};
}

// Until the game shows itself, then until its first text. On X11 the window's map; on Wayland,
// where the game's surface is no X window, the first read showing its black full screen over
// weston's desktop. A read's time is when it began: what it shows was on the display by then.
std::string timeLaunch(GameSession& session, Display* mapWatch, Clock::time_point launched, const Setting& setting,
    const Target& target, Figures& figures)
{
    Clock::time_point mapped;
    if (!target.wayland) {
        if (!waitForMap(mapWatch, 20s, &mapped)) return "no window was mapped";
    } else {
        for (const auto deadline = Clock::now() + 20s;; std::this_thread::sleep_for(milliseconds(setting.pollMs))) {
            const auto reading = Clock::now();
            if (blackFullScreen(session, session.screen())) {
                mapped = reading;
                break;
            }
            if (reading > deadline) return "no full screen was shown";
        }
    }
    figures.launchToWindowMs = msBetween(launched, mapped);
    const auto textSeen = waitForAnnouncement(session, target, setting.pollMs);
    if (!textSeen) return "no first text";
    figures.launchToTextMs = msBetween(launched, *textSeen);
    return "";
}

// Turns 1 and 2 played back right, the memory taken after the first; then turn 3's playback timed
// from its first note.
std::string playThreeTurns(GameSession& session, const Target& target, Figures& figures)
{
    const auto turnOne = session.watchNotes(1, 40s);
    if (turnOne.size() != 1 || !session.watch().waitFor("00", 10s)) return "turn 1 did not play";
    if (!playNote(session, target, turnOne[0])) return "turn 1's note did not answer its click";
    const auto turnTwo = session.watchNotes(2);
    figures.residentMbAfterFirstTurn = double(residentKb(session.game().pid())) / 1024;
    if (turnTwo.size() != 2 || !session.watch().waitFor("00", 10s) || !playNote(session, target, turnTwo[0]) ||
        !playNote(session, target, turnTwo[1]))
        return "turn 2 did not go through";

    const auto first = session.watch().waitForKey(20s);
    if (!first) return "turn 3 did not play";
    figures.timeline.push_back(0);
    while (figures.timeline.size() < 6) {
        const auto next = session.watch().next(5s);
        if (!next) return "turn 3's playback stopped short";
        figures.timeline.push_back(duration<double>(next->when - first->when).count());
    }
    return "";
}

// The idle moments one after another: the player's turn, the pause, the help page, free play.
std::string measureIdleMoments(GameSession& session, const Setting& setting, const Target& target, Figures& figures)
{
    // The player's turn has begun 0.5 s after the last keyboard; nothing is touched from here.
    std::this_thread::sleep_for(1s);
    measureIdle(session, setting, idleTurn, figures);

    // Weston draws the pointer into its picture: it rests in the corner while the screen is read.
    if (target.wayland) session.restPointer();
    if (!session.pressKey("Pause")) return "cannot press Pause";
    measureIdle(session, setting, idlePaused, figures);
    // The key that ends the pause is swallowed: the H after it is a command.
    if (!session.pressKey("space") || !session.pressKey("h") ||
        !session.waitForText(28, 26, "PRESS ANY KEY TO CONTINUE", 10s).empty())
        return "the help page did not show after the pause";
    measureIdle(session, setting, idleHelp, figures);
    if (!session.pressKey("space") || !session.watch().waitFor("00", 10s)) return "the help page did not close";

    if (!session.pressKey("f") || !session.waitForClearedScreen({{12, 30, "Free Play mode..."}}, 10s).empty() ||
        !session.watch().waitFor("00", 10s))
        return "free play did not begin";
    measureIdle(session, setting, idleFreePlay, figures);
    return "";
}

// A click in free play and when it was pressed.
struct Click {
    std::string code;
    Clock::time_point pressed;
};

// Ten clicks on the keys, each timed until the screen shows its key lit; stops at the first that
// does not light its key.
std::vector<Click> clickKeys(GameSession& session, Display* hand, const Target& target, Figures& figures)
{
    std::vector<Click> clicks;
    for (int i = 0; i < 10; ++i) {
        const KeyZone& zone = keyZones[std::size_t(i * 3) % keyZones.size()];
        const Point centre = session.place().onDisplay(zoneCentre(zone));
        XTestFakeMotionEvent(hand, -1, centre.x, centre.y, CurrentTime);
        XSync(hand, False);
        std::this_thread::sleep_for(50ms);
        session.watch().skipToNow();
        XTestFakeButtonEvent(hand, 1, True, CurrentTime);
        XSync(hand, False);
        const auto pressed = Clock::now();
        if (target.wayland) session.restPointer();
        std::this_thread::sleep_for(30ms);
        XTestFakeButtonEvent(hand, 1, False, CurrentTime);
        XSync(hand, False);
        const auto seen = session.watch().waitFor(zone.code, 5s);
        if (!seen || !session.watch().waitFor("00", 5s)) break;
        figures.clickToPictureMs.push_back(msBetween(pressed, seen->when));
        clicks.push_back({zone.code, pressed});
        // The note (0.9 s) ends before the next click, so each onset stands out from silence.
        std::this_thread::sleep_for(900ms);
    }
    return clicks;
}

// Each click's time until the driver took the buffer where its note's samples begin.
void timeClickSounds(const AudioTap& tap, const GameSession& session, const std::vector<Click>& clicks, Figures& figures)
{
    const Sound sound = tap.sound(session.libraryFolder());
    for (std::size_t i = 0; i < clicks.size(); ++i) {
        const Click& click = clicks[i];
        std::string file = click.code;
        for (auto& c : file) c = char(std::tolower(static_cast<unsigned char>(c)));
        const auto note = readNoteFile(buildFolder() + "/data/" + file + ".wav");
        if (!note) continue;
        const std::size_t onset = noteStart(sound, tap.framesAt(click.pressed), *note);
        const auto taken = tap.whenTaken(onset);
        // An onset found only after the next click belongs to no click of this one: the output
        // did not carry the file's samples as they are, and nothing is counted.
        const bool beforeNext = i + 1 == clicks.size() || (taken && *taken < clicks[i + 1].pressed);
        if (taken && beforeNext) figures.clickToSoundMs.push_back(msBetween(click.pressed, *taken));
    }
}

// A flood of movements over the image, then a click: once it lights its key, the game has taken
// every movement before it. Measured on X11 only (see measureFreePlay).
std::string measureFlood(GameSession& session, Display* hand, const Setting& setting, Figures& figures)
{
    figures.residentMbBeforeFlood = double(residentKb(session.game().pid())) / 1024;
    const auto [topLeft, bottomRight] = imageCorners(session.place());
    session.watch().skipToNow();
    if (!floodPointer(hand, setting.memoryFloodMoves, topLeft, bottomRight) || !session.clickKey("G1") ||
        !session.watch().waitFor("G1", 120s) || !session.watch().waitFor("00", 10s))
        return "the click after the pointer flood did not light its key";
    figures.residentMbAfterFlood = double(residentKb(session.game().pid())) / 1024;
    return "";
}

// Free play's turn waits for input, so no wait of the game stands between Esc and the end. Closes
// the hand.
std::string timeEscape(GameSession& session, Display* hand, Figures& figures)
{
    const KeyCode escape = XKeysymToKeycode(hand, XK_Escape);
    XTestFakeKeyEvent(hand, escape, True, CurrentTime);
    XTestFakeKeyEvent(hand, escape, False, CurrentTime);
    XSync(hand, False);
    const auto escaped = Clock::now();
    XCloseDisplay(hand);
    if (!session.game().waitForExit(milliseconds(10000))) return "Esc did not end the game";
    figures.escapeToExitMs = msBetween(escaped, Clock::now());
    return "";
}

// Free play from outside: clicks and their sounds, the flood on X11, and the way out.
std::string measureFreePlay(GameSession& session, const AudioTap& tap, const Setting& setting, const Target& target,
    Figures& figures)
{
    Display* hand = openDisplay(session.display());
    if (!hand) return "cannot click";
    timeClickSounds(tap, session, clickKeys(session, hand, target, figures), figures);
    // Work-around (weston 10): it does not get a click through behind a flood of pointer movements.
    if (!target.wayland) {
        const std::string trouble = measureFlood(session, hand, setting, figures);
        if (!trouble.empty()) {
            XCloseDisplay(hand);
            return trouble;
        }
    }
    return timeEscape(session, hand, figures);
}

} // namespace

bool waylandDesktop() { return true; }

Figures measureOnce(const Setting& setting, const Target& target)
{
    Figures figures;
    Display* mapWatch = nullptr;
    Clock::time_point launched;
    SessionOptions options = optionsFor(setting, target);
    // Declared before the game, so that it outlives it.
    support::TempFolder tapFolder;
    AudioTap tap(tapFolder.file("audio.pipe"), milliseconds(diskAudioDelay(target.libraryFolder)));
    if (!tap.ready()) {
        figures.trouble = "cannot make the audio pipe";
        return figures;
    }
    options.environment.emplace_back("SDL_DISKAUDIOFILE", tap.path());
    options.beforeLaunch = [&](const std::string& display) {
        mapWatch = openDisplay(display);
        if (mapWatch) {
            XSelectInput(mapWatch, DefaultRootWindow(mapWatch), SubstructureNotifyMask);
            XSync(mapWatch, False);
        }
        launched = Clock::now();
    };
    const auto game = startGame(options, target);
    GameSession& session = *game;
    if (!session.trouble().empty())
        figures.trouble = session.trouble();
    else if (!mapWatch)
        figures.trouble = "cannot watch the windows";
    else
        for (const auto& step : std::initializer_list<std::function<std::string()>>{
                 [&] { return timeLaunch(session, mapWatch, launched, setting, target, figures); },
                 [&] { return playThreeTurns(session, target, figures); },
                 [&] { return measureIdleMoments(session, setting, target, figures); },
                 [&] { return measureFreePlay(session, tap, setting, target, figures); }})
            if (!(figures.trouble = step()).empty()) break;
    if (mapWatch) XCloseDisplay(mapWatch);
    return figures;
}

namespace {

} // namespace

LoadedClick measureLoadedClick(const Setting& setting, const Target& target)
{
    support::LoadedCores cores(setting.busyLoops);
    if (!cores.ready()) return {0, "cannot pin to " + std::to_string(setting.busyLoops) + " cores"};
    const auto game = startGame(optionsFor(setting, target), target);
    GameSession& session = *game;
    cores.freeOurThreads();
    if (!session.trouble().empty()) return {0, session.trouble()};
    if (!waitForAnnouncement(session, target, setting.pollMs)) return {0, "no first text"};
    // The movements come while the game plays turn 1's note and reads no input: they all wait.
    const auto note = session.watch().waitForKey(90s);
    if (!note) return {0, "turn 1 did not play"};
    Display* hand = openDisplay(session.display());
    if (!hand) return {0, "cannot move the pointer"};
    const auto [topLeft, bottomRight] = imageCorners(session.place());
    const bool flooded = floodPointer(hand, setting.floodMoves, topLeft, bottomRight);
    if (!flooded || !session.watch().waitFor("00", 30s)) {
        closeDisplay(hand);
        return {0, "the flood did not go through"};
    }
    // The player's turn begins half a second after the keyboard shows; the movements still wait.
    std::this_thread::sleep_for(1s);
    const KeyZone* zone = zoneOf(note->shown);
    const Point centre = session.place().onDisplay(zoneCentre(*zone));
    session.watch().skipToNow();
    XTestFakeMotionEvent(hand, -1, centre.x, centre.y, CurrentTime);
    XTestFakeButtonEvent(hand, 1, True, CurrentTime);
    XSync(hand, False);
    const auto pressed = Clock::now();
    if (target.wayland) session.restPointer();
    const auto lit = session.watch().waitFor(zone->code, 60s);
    XTestFakeButtonEvent(hand, 1, False, CurrentTime);
    XSync(hand, False);
    closeDisplay(hand);
    if (!lit) return {0, "the click did not light its key within a minute"};
    return {msBetween(pressed, lit->when), ""};
}

namespace {

SessionOptions serverOptions(const Setting& setting, const Target& target, ServerKind kind)
{
    SessionOptions options = optionsFor(setting, target);
    options.soundServer = kind == throughPulseAudio ? support::SoundServerKind::pulseaudio : support::SoundServerKind::pipewire;
    options.recordSound = false;
    return options;
}

std::optional<Sound> noteFileOf(const std::string& code)
{
    std::string file = code;
    for (auto& c : file) c = char(std::tolower(static_cast<unsigned char>(c)));
    return readNoteFile(buildFolder() + "/data/" + file + ".wav");
}

// Clicks a key as a player does: the pointer moves onto it, a moment later the button goes down.
Clock::time_point pressKey(Display* hand, const GameSession& session, const KeyZone& zone)
{
    const Point centre = session.place().onDisplay(zoneCentre(zone));
    XTestFakeMotionEvent(hand, -1, centre.x, centre.y, CurrentTime);
    XSync(hand, False);
    std::this_thread::sleep_for(50ms);
    XTestFakeButtonEvent(hand, 1, True, CurrentTime);
    XSync(hand, False);
    return Clock::now();
}

void releaseButton(Display* hand)
{
    XTestFakeButtonEvent(hand, 1, False, CurrentTime);
    XSync(hand, False);
}

// Ten clicks after silence, each heard out before the next: from each press to the first sample
// above the noise at the sink's monitor, into `ms`. The game's clicks wait for its key to show and
// go out, the minimal program's for its tone's time; false when the monitor cannot be recorded or
// nothing can click.
bool timeClicksToAudible(GameSession& session, bool game, std::vector<double>& ms)
{
    MonitorTap tap(*session.soundServer(), session.folder().file("monitor.raw"));
    Display* hand = openDisplay(session.display());
    if (!tap.ready() || !hand) {
        if (hand) XCloseDisplay(hand);
        return false;
    }
    std::vector<Clock::time_point> presses;
    for (int i = 0; i < 10; ++i) {
        const KeyZone& zone = keyZones[std::size_t(i * 3) % keyZones.size()];
        session.watch().skipToNow();
        presses.push_back(pressKey(hand, session, zone));
        std::this_thread::sleep_for(30ms);
        releaseButton(hand);
        if (game && (!session.watch().waitFor(zone.code, 5s) || !session.watch().waitFor("00", 5s))) break;
        if (!game) std::this_thread::sleep_for(400ms);
        std::this_thread::sleep_for(1500ms);
    }
    XCloseDisplay(hand);
    const Sound sound = tap.sound();
    for (std::size_t i = 0; i < presses.size(); ++i) {
        const std::size_t from = tap.framesAt(presses[i]);
        const std::size_t onset = firstLoudFrame(sound, from, audibleLevel);
        const auto heard = tap.arrival(onset);
        if (onset < sound.frames() && heard && (i + 1 == presses.size() || *heard < presses[i + 1]))
            ms.push_back(msBetween(presses[i], *heard));
    }
    return true;
}

} // namespace

ServerFigures measureThroughServer(const Setting& setting, const Target& target, ServerKind kind)
{
    ServerFigures figures;
    {
        const auto game = startGame(serverOptions(setting, target, kind), target);
        GameSession& session = *game;
        if (!session.trouble().empty()) return figures.trouble = session.trouble(), figures;
        const std::vector<pid_t> server = session.soundServer()->pids();
        const auto idle = [&](IdleMoment moment) {
            measureIdle(session, setting, server, &figures.gameIdleCpuPercent[moment], &figures.serverIdleCpuPercent[moment]);
        };
        // Turn 1 plays with the sink's monitor recorded, as a card's sink would play it. Running
        // idle, PulseAudio's null sink renders 2 s ahead at each wake and takes a new stream's
        // first buffers only at its next one (a card's sink rewinds for a stream that lowers its
        // latency), so the game's first note would sound and end up to 2 s late, inside the idle
        // turn; recorded, the sink wakes every few milliseconds and takes the note at once. The
        // recording ends with the playback, before the idle turn, whose cost it would add to the
        // server's.
        const bool turnOnePlayed = [&] {
            const support::SoundServer::Recording recording(*session.soundServer(), session.folder().file("turn1.raw"));
            return recording.started() && session.watchNotes(1, 40s).size() == 1 && session.watch().waitFor("00", 10s);
        }();
        if (!turnOnePlayed) return figures.trouble = "turn 1 did not play", figures;
        // The player's turn has begun 0.5 s after the keyboard; nothing is touched from here.
        std::this_thread::sleep_for(1s);
        idle(idleTurn);
        if (!session.pressKey("Pause")) return figures.trouble = "cannot press Pause", figures;
        idle(idlePaused);
        if (!session.pressKey("space") || !session.pressKey("h") ||
            !session.waitForText(28, 26, "PRESS ANY KEY TO CONTINUE", 10s).empty())
            return figures.trouble = "the help page did not show after the pause", figures;
        idle(idleHelp);
        if (!session.pressKey("space") || !session.watch().waitFor("00", 10s) || !session.pressKey("f") ||
            !session.waitForClearedScreen({{12, 30, "Free Play mode..."}}, 10s).empty() || !session.watch().waitFor("00", 10s))
            return figures.trouble = "free play did not begin", figures;
        idle(idleFreePlay);

        if (!timeClicksToAudible(session, true, figures.clickToAudibleMs)) return figures.trouble = "cannot record or click", figures;
    }
    {
        // The minimal program on the same library and server, measured the same way.
        SessionOptions options = serverOptions(setting, target, kind);
        options.program = {"quaver_tone_click"};
        // QUAVER_BENCH_TONE="RATE FRAMES" asks it for another output than the game's.
        if (const char* shape = std::getenv("QUAVER_BENCH_TONE")) {
            std::istringstream words(shape);
            for (std::string word; words >> word;) options.program.push_back(word);
        }
        const auto tone = startGame(options, target);
        if (!tone->trouble().empty()) return figures.trouble = tone->trouble(), figures;
        std::this_thread::sleep_for(1s); // its window up and its output streaming
        if (!timeClicksToAudible(*tone, false, figures.toneClickToAudibleMs))
            return figures.trouble = "cannot record or click the minimal program", figures;
    }

    // Notes 0.45 to 0.55 s apart with the game, its X server and the sound server on cores kept busy.
    support::LoadedCores cores(setting.busyLoops);
    if (!cores.ready()) return figures.trouble = "cannot pin to the loaded cores", figures;
    SessionOptions options = serverOptions(setting, target, kind);
    const auto game = startGame(options, target);
    GameSession& session = *game;
    cores.freeOurThreads();
    if (!session.trouble().empty()) return figures.trouble = session.trouble(), figures;
    if (!session.watch().waitForKey(90s) || !session.watch().waitFor("00", 30s) || !session.pressKey("f") ||
        !session.waitForClearedScreen({{12, 30, "Free Play mode..."}}, 30s).empty())
        return figures.trouble = "free play did not begin on the loaded cores", figures;
    MonitorTap tap(*session.soundServer(), session.folder().file("monitor.raw"));
    Display* hand = openDisplay(session.display());
    if (!tap.ready() || !hand) return figures.trouble = "cannot record or click on the loaded cores", figures;
    std::vector<std::pair<const KeyZone*, std::size_t>> played; // each click's key and the frames before it
    const auto end = Clock::now() + std::chrono::seconds(setting.loadedPlaySeconds);
    for (unsigned step = 0; Clock::now() < end; ++step) {
        const KeyZone& zone = keyZones[(step * 5 + step / 8) % keyZones.size()];
        const auto pressed = pressKey(hand, session, zone);
        played.emplace_back(&zone, tap.framesAt(pressed));
        // A click holds its key 0.4 s in free play: clicks no faster than that are each taken at once.
        std::this_thread::sleep_for(milliseconds(400 + 25 * (step % 5)));
        releaseButton(hand);
    }
    std::this_thread::sleep_for(1500ms);
    XCloseDisplay(hand);
    const Sound sound = tap.sound();
    std::vector<Sound> files;
    for (const auto& [zone, frames] : played) {
        auto note = noteFileOf(zone->code);
        if (!note) return figures.trouble = std::string("the note file of ") + zone->code + " is not the game's own", figures;
        files.push_back(std::move(*note));
    }
    std::vector<PlayedNote> run;
    for (std::size_t i = 0; i < played.size(); ++i) run.push_back({&files[i], played[i].second});
    figures.loadedNotes = int(run.size());
    figures.brokenNotes = int(brokenNotes(sound, run).size());
    return figures;
}

} // namespace bench
