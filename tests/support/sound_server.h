// sound_server.h -- a private sound server as a player's desktop runs one: PipeWire with its
// PulseAudio service and session manager, or PulseAudio, with a null sink whose monitor is recorded.
//
// Everything lives in the server's own runtime folder (0700, removed at the end): its sockets, its
// state, its own D-Bus for PipeWire. Nothing reaches the machine's own sound, if it has any, and the
// programs under test find the server only through the variables of environment(). Every process
// started here is stopped when the server goes away.
#pragma once

#include "process.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace support {

enum class SoundServerKind {
    pulseaudio, // PulseAudio 16 with a null sink at 44100 Hz
    pipewire,   // PipeWire 0.3 with wireplumber and pipewire-pulse, its graph at 48000 Hz
};

// "pulseaudio" or "pipewire", for test names and messages.
const char* soundServerName(SoundServerKind kind);
inline void PrintTo(SoundServerKind kind, std::ostream* out) { *out << soundServerName(kind); }
// The server QUAVER_TEST_SOUND names for this test ("pulseaudio" or "pipewire"); nothing for SDL's
// disk driver ("disk", unset, or anything else).
std::optional<SoundServerKind> soundServerOfTest();

class SoundServer {
public:
    // Starts the server and waits until its null sink is the default one (or trouble() says why not).
    explicit SoundServer(SoundServerKind kind);
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    SoundServerKind kind() const { return kind_; }
    // Empty once the server is ready; else what failed.
    const std::string& trouble() const { return trouble_; }
    // What a program needs to play through it: where its PulseAudio socket and its PipeWire
    // socket lie, and no autospawn of another server when this one is gone.
    Environment environment() const;
    // The SDL audio driver that speaks to this server from the SDL 1.2 of the library folder (empty:
    // the one LD_LIBRARY_PATH finds): "pulse" on classic SDL 1.2, and on sdl12-compat the SDL 2
    // driver of the server's own protocol (PipeWire's where the server is PipeWire).
    std::string sdlDriver(const std::string& libraryFolder) const;
    // The sink's own rate, at which recordings of its monitor are made.
    int rate() const;
    // The process ids of the server's programs, for measuring what it costs.
    std::vector<pid_t> pids() const;

    // How many streams play into the server now (its sink inputs); -1 when it cannot be asked.
    int playingStreams() const;
    // Ends the server at once (SIGKILL to every one of its programs), as a crash would.
    void kill();

    // Records the sink's monitor into the file as 16-bit little-endian stereo at rate(), from its
    // first bytes in the file (when the constructor returns) until the recording goes away, which
    // it must before the server. The file grows at the sink's pace, silence included.
    class Recording {
    public:
        Recording(const SoundServer& server, const std::string& file);
        ~Recording();
        Recording(const Recording&) = delete;
        Recording& operator=(const Recording&) = delete;
        // Whether the recording runs.
        bool started() const;
        const std::string& file() const { return file_; }

    private:
        std::string file_;
        std::unique_ptr<Process> recorder_;
    };

private:
    // Runs pactl with the arguments against this server; its output, or nothing when it failed.
    bool pactl(const std::vector<std::string>& arguments, std::string* output = nullptr) const;
    // Waits until the default sink is the null sink; false on timeout or when a program ended.
    bool waitForSink();
    void startPulseAudio();
    void startPipeWire();

    SoundServerKind kind_;
    TempFolder runtime_;
    std::string trouble_;
    std::vector<std::unique_ptr<Process>> programs_; // in the order started, stopped the other way round
};

} // namespace support
