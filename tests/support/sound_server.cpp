// sound_server.cpp -- starting, asking and stopping the private sound servers.
#include "sound_server.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace support {
namespace {

using namespace std::chrono_literals;

// The same name goes into PulseAudio's script, the module loaded into PipeWire, the check in
// waitForSink() and parec's ".monitor" device, so the four must go on agreeing.
constexpr const char* sinkName = "quaver";
constexpr int pulseAudioRate = 44100;
constexpr int pipeWireRate = 48000;
// A loaded machine may take its time over starting a server; one that is not up by then will not be.
constexpr auto patience = 60s;

// True for whatever lies at the path, sockets included, which is what the start-up waits look for.
// Every failure of stat counts as absent.
bool exists(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

// Wraps a text in single quotes for the `sh -c` command lines. A quote inside closes the string,
// adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Replaces what the file held. When it cannot be opened the stream is already failed, so the
// result is false.
bool writeText(const std::string& path, const std::string& text)
{
    std::ofstream file(path);
    file << text;
    return bool(file);
}

} // namespace

const char* soundServerName(SoundServerKind kind)
{
    return kind == SoundServerKind::pulseaudio ? "pulseaudio" : "pipewire";
}

// Writes the client settings, starts the programs of the chosen kind, then waits for the sink. It
// does not throw on a failed start: the reason is left in trouble_, which callers must read before
// using the server.
SoundServer::SoundServer(SoundServerKind kind) : kind_(kind)
{
    if (runtime_.path().empty()) {
        trouble_ = "no runtime folder";
        return;
    }
    // A client that finds no server must not start one of its own, which would outlive the test.
    writeText(runtime_.file("client.conf"), "autospawn = no\n");
    if (kind == SoundServerKind::pulseaudio)
        startPulseAudio();
    else
        startPipeWire();
    // A reason set by the start itself is kept, and the wait, which could take the whole of
    // patience, is skipped.
    if (trouble_.empty() && !waitForSink())
        trouble_ = std::string("the ") + soundServerName(kind) + " null sink did not come up; see " +
            runtime_.file("server.log");
}

SoundServer::~SoundServer() { kill(); }

// Drops the newest program first, so PipeWire's clients go before pipewire, and pipewire before
// its bus. The list is empty afterwards, so the destructor's call does nothing more after an
// explicit kill().
void SoundServer::kill()
{
    while (!programs_.empty()) programs_.pop_back();
}

// PIPEWIRE_RUNTIME_DIR must stay last: the test takes the runtime folder's path from back() of
// this list.
Environment SoundServer::environment() const
{
    return {
        {"PULSE_SERVER", "unix:" + runtime_.file("pulse/native")},
        {"PULSE_CLIENTCONFIG", runtime_.file("client.conf")},
        {"PULSE_COOKIE", runtime_.file("cookie")},
        {"PIPEWIRE_RUNTIME_DIR", runtime_.path()},
    };
}

// The match is exact and case counts. An unset variable is read as the empty text, because a
// std::string must not be built from null.
std::optional<SoundServerKind> soundServerOfTest()
{
    const char* sound = std::getenv("QUAVER_TEST_SOUND");
    const std::string name = sound ? sound : "";
    if (name == "pulseaudio") return SoundServerKind::pulseaudio;
    if (name == "pipewire") return SoundServerKind::pipewire;
    return std::nullopt;
}

std::string SoundServer::sdlDriver(const std::string& libraryFolder) const
{
    // sdl12-compat is picked by a folder of the library path that holds its libSDL-1.2.so.0.
    std::string folders = libraryFolder;
    if (folders.empty() && std::getenv("LD_LIBRARY_PATH")) folders = std::getenv("LD_LIBRARY_PATH");
    bool compat = false;
    // Walks the colon-separated folders up to the first that holds the library. For "/a::/b" it
    // tests "/a" (0 to 2), skips the empty entry at 3, tests "/b" (4 to 6) and ends with start at
    // 7. A missing last colon gives npos, which min() cuts to the length.
    for (std::size_t start = 0; start < folders.size() && !compat;) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        compat = end > start && exists(folders.substr(start, end - start) + "/libSDL-1.2.so.0");
        start = end + 1;
    }
    if (!compat) return "pulse";
    return kind_ == SoundServerKind::pipewire ? "pipewire" : "pulseaudio";
}

int SoundServer::rate() const { return kind_ == SoundServerKind::pulseaudio ? pulseAudioRate : pipeWireRate; }

// Each command line is run with exec, so the shell's pid becomes that of the server program
// itself. PulseAudio gives at most one pid, PipeWire at most four, in the order started.
std::vector<pid_t> SoundServer::pids() const
{
    std::vector<pid_t> pids;
    for (const auto& program : programs_)
        if (program->started()) pids.push_back(program->pid());
    return pids;
}

bool SoundServer::pactl(const std::vector<std::string>& arguments, std::string* output) const
{
    std::vector<std::string> command = {"pactl"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // On top of what every client gets, pactl has its runtime and home folders pointed at the
    // server's own, so it does not use the user's.
    Environment environment = this->environment();
    environment.emplace_back("XDG_RUNTIME_DIR", runtime_.path());
    environment.emplace_back("HOME", runtime_.path());
    Process run(command, environment);
    const auto status = run.waitForExit(std::chrono::duration_cast<std::chrono::milliseconds>(patience));
    // The output is handed over before the status is judged, so it may hold text even when the
    // result is false. A run that does not end in time has no status, and that never equals 0.
    if (output) *output = run.output();
    return status == 0;
}

// The short listing has one line for each stream, so the newlines are the count: two streams give
// 2, an empty list gives 0.
int SoundServer::playingStreams() const
{
    std::string list;
    if (!pactl({"list", "short", "sink-inputs"}, &list)) return -1;
    return int(std::count(list.begin(), list.end(), '\n'));
}

// Polls until pactl reports the null sink as the default. For PipeWire it also loads that sink,
// once the server answers.
bool SoundServer::waitForSink()
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    bool loaded = kind_ == SoundServerKind::pulseaudio; // its own start-up script loads the sink
    while (std::chrono::steady_clock::now() < deadline) {
        // A wait of 0 ms only asks. A program that has ended, with whatever status, makes the wait
        // pointless, so it stops here and not at the deadline.
        for (const auto& program : programs_)
            if (program->waitForExit(0ms)) return false;
        std::string info;
        if (exists(runtime_.file("pulse/native")) && pactl({"info"}, &info)) {
            // Once loaded stays true, later rounds do not add a second sink; a failed load is
            // tried again in the next round.
            if (!loaded)
                loaded = pactl({"load-module", "module-null-sink", std::string("sink_name=") + sinkName,
                    "rate=" + std::to_string(rate())});
            // info was read before the load above, so a sink loaded in this round is normally seen
            // in the next. The newline in the search keeps a longer name that begins the same from
            // matching.
            if (info.find(std::string("Default Sink: ") + sinkName + "\n") != std::string::npos)
                return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

void SoundServer::startPulseAudio()
{
    const std::string script = runtime_.file("server.pa");
    // The order of the script counts: the sink must exist before it is made the default. The
    // socket path is the one environment() gives to clients.
    if (!writeText(script, std::string("load-module module-null-sink sink_name=") + sinkName + " rate=" +
            std::to_string(pulseAudioRate) + "\nset-default-sink " + sinkName +
            "\nload-module module-native-protocol-unix auth-anonymous=1 socket=" + runtime_.file("pulse/native") + "\n")) {
        trouble_ = "cannot write " + script;
        return;
    }
    mkdir(runtime_.file("pulse").c_str(), 0700);
    // As root on a machine of its own: no system mode, no idle exit, no module but the script's; its
    // mixing thread at real-time priority, as a desktop's server has it through RealtimeKit (PipeWire
    // takes it by itself).
    const std::string command = "exec pulseaudio -n -F " + quoted(script) +
        " --daemonize=no --system=no --use-pid-file=no --exit-idle-time=-1 --realtime=yes --high-priority=yes"
        " --disable-shm=no --log-target=stderr 2>>" + quoted(runtime_.file("server.log"));
    // The bus address and the display are emptied so that the server does not pick up those of the
    // session the tests run in.
    programs_.push_back(std::make_unique<Process>(std::vector<std::string>{"sh", "-c", command},
        Environment{{"XDG_RUNTIME_DIR", runtime_.path()}, {"HOME", runtime_.path()},
            {"XDG_CONFIG_HOME", runtime_.file("config")}, {"DBUS_SESSION_BUS_ADDRESS", ""}, {"DISPLAY", ""}}));
}

// Each program needs the one before it: the bus first, then pipewire, then its two clients. A
// socket that does not appear is not reported here; waitForSink() finds out later.
void SoundServer::startPipeWire()
{
    const std::string bus = "unix:path=" + runtime_.file("bus");
    const Environment environment{{"XDG_RUNTIME_DIR", runtime_.path()}, {"HOME", runtime_.path()},
        {"XDG_CONFIG_HOME", runtime_.file("config")}, {"XDG_STATE_HOME", runtime_.file("state")},
        {"DBUS_SESSION_BUS_ADDRESS", bus}, {"DISPLAY", ""}, {"PIPEWIRE_RUNTIME_DIR", runtime_.path()}};
    const std::string log = " 2>>" + quoted(runtime_.file("server.log"));
    auto start = [&](const std::string& command) {
        programs_.push_back(std::make_unique<Process>(std::vector<std::string>{"sh", "-c", "exec " + command + log},
            environment));
    };
    // The session manager asks D-Bus for its devices; this bus is the server's own.
    start("dbus-daemon --session --nofork --nopidfile --address=" + quoted(bus));
    // Both waits share this one deadline: if the bus takes 50 of the 60 seconds, pipewire's socket
    // has 10 left.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!exists(runtime_.file("bus")) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    start("pipewire");
    while (!exists(runtime_.file("pipewire-0")) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    start("wireplumber");
    start("pipewire-pulse");
}

SoundServer::Recording::Recording(const SoundServer& server, const std::string& file) : file_(file)
{
    Environment environment = server.environment();
    environment.emplace_back("XDG_RUNTIME_DIR", server.runtime_.path());
    environment.emplace_back("HOME", server.runtime_.path());
    // A short latency, so that the file keeps up with the sink within a few milliseconds.
    const std::string command = "exec parec --raw -d " + std::string(sinkName) +
        ".monitor --format=s16le --channels=2 --rate=" + std::to_string(server.rate()) +
        " --latency-msec=5 > " + quoted(file) + " 2>>" + quoted(server.runtime_.file("recorder.log"));
    recorder_ = std::make_unique<Process>(std::vector<std::string>{"sh", "-c", command}, environment);
    // The monitor streams silence too: once the file grows, the recording runs.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    struct stat status;
    // The wait for the recorder's exit is also the pause between two looks at the file, so a parec
    // that fails at once ends the loop early.
    while (!(stat(file.c_str(), &status) == 0 && status.st_size > 0)) {
        if (std::chrono::steady_clock::now() > deadline || recorder_->waitForExit(10ms)) {
            // Without a recorder, started() is false, which is how a caller learns of the failure.
            recorder_.reset();
            return;
        }
    }
}

SoundServer::Recording::~Recording() = default;

bool SoundServer::Recording::started() const { return recorder_ && recorder_->started(); }

} // namespace support
