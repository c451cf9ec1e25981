#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "readersim/Fault.h"
#include "readersim/LineTiming.h"
#include "readersim/PseudoTerminal.h"
#include "readersim/PublishedPort.h"
#include "readersim/ReaderModel.h"
#include "readersim/Transponders.h"
#include "readersim/UniqueFd.h"

namespace ferrotag::sim {

struct SimulatorCounters {
    std::uint64_t commands = 0;     // command lines received (each ended by its CR)
    std::uint64_t answers = 0;      // answer lines written out completely
    std::uint64_t unsolicited = 0;  // unsolicited lines written out completely
    std::uint64_t bytesReceived = 0;
    std::uint64_t bytesSent = 0;
    std::uint64_t vanished = 0;
    std::uint64_t reappeared = 0;
};

struct SimulatorConfig {
    std::optional<HdxTransponder> hdx;
    std::optional<Em4305Transponder> em4305;
    Fault fault;  // for every command, unless a queued one comes first
    unsigned baud = LineTiming::kDefaultBaud;
    // Published as a link of this name when not empty (see PublishedPort).
    std::string publishName;
    // Where to publish; VirtualPortDirectory() when not given.
    std::optional<std::filesystem::path> publishDirectory;
    std::uint32_t seed = 1;  // for garbage answers
    // Called on the serving thread, without a lock held: every command line received (without
    // its CR), and the new slave path after the port came back.
    std::function<void(std::string_view line)> onCommand;
    std::function<void(std::string_view slavePath)> onPortChanged;
};

// Stands in for the reader on a pseudo-terminal: the program opens SlavePath() (or the
// published link) like a serial port, and the simulator answers each CR-ended command line
// with one CR-ended line from its ReaderModel, shaped by the fault in force.
//
// It serves on its own thread from construction to destruction. Every public member is safe to
// call from any other thread; the callbacks of the config must not call back into it.
class ReaderSimulator {
  public:
    // Longest command line kept; the rest up to the CR is dropped (and the line refused).
    static constexpr std::size_t kMaxCommandBytes = 256;
    // Unsolicited stream lines are skipped while this many lines wait to go out (nobody reads).
    static constexpr std::size_t kMaxQueuedLines = 64;
    // A hang-up drops what the program has not read yet. Before vanishing in the middle of an
    // answer the simulator lets the program take the bytes already sent: it looks every step
    // whether they were read. Bytes pass the pty with a short lag, so an empty queue counts
    // only once bytes were seen in it or after the grace; the limit ends the wait in any case.
    static constexpr std::chrono::milliseconds kVanishDrainStep{1};
    static constexpr std::chrono::milliseconds kVanishDrainGrace{20};
    static constexpr std::chrono::milliseconds kVanishDrainLimit{200};

    // Throws std::system_error when the pty cannot be made or the port not published.
    explicit ReaderSimulator(SimulatorConfig config = {});
    ~ReaderSimulator();
    ReaderSimulator(const ReaderSimulator&) = delete;
    ReaderSimulator& operator=(const ReaderSimulator&) = delete;

    // The pty slave to open; empty while the port has vanished.
    std::string SlavePath() const;
    // The published link, while there is one.
    std::optional<std::filesystem::path> PublishedLink() const;
    bool IsPresent() const { return !SlavePath().empty(); }

    std::optional<HdxTransponder> Hdx() const;
    void SetHdx(std::optional<HdxTransponder> hdx);
    std::optional<Em4305Transponder> Em4305() const;
    // A new transponder in the field, or none (see ReaderModel::SetEm4305).
    void SetEm4305(std::optional<Em4305Transponder> em);
    unsigned ReaderMode() const;

    // The fault for every command from now on; Fault{} for none.
    void SetFault(const Fault& fault);
    // The fault for the next `count` commands, after those queued before.
    void QueueFault(const Fault& fault, std::size_t count = 1);
    void ClearFaults();

    // A line (CR added) sent without a command; dropped while the port has vanished.
    void SendUnsolicited(std::string line);
    // Sends `line` every `period` until stopped.
    void StartUnsolicitedStream(std::chrono::milliseconds period, std::string line);
    void StopUnsolicitedStream();

    // Closes the master side and the simulator's own slave fd now, as an unplugged adapter;
    // the published link goes with it. Returns once done.
    void Vanish();
    // A new pty (and the published link moved to it) when vanished; nothing otherwise.
    // Returns once done.
    void Reappear();

    std::vector<std::string> ReceivedCommands() const;
    SimulatorCounters Counters() const;
    // True once `count` command lines were received in all; false at the time-out.
    bool WaitForCommands(std::size_t count, std::chrono::milliseconds timeout) const;
    // True once the condition holds; false at the time-out.
    bool WaitUntil(const std::function<bool(const SimulatorCounters&)>& condition,
                   std::chrono::milliseconds timeout) const;

  private:
    using Clock = std::chrono::steady_clock;

    struct Outgoing {
        std::string bytes;
        Clock::time_point release;
        bool paced = false;
        bool answer = false;
        std::optional<std::size_t> vanishAfter;
        std::optional<std::chrono::milliseconds> reappearAfter;
    };
    struct Drain {
        Clock::time_point grace;
        Clock::time_point limit;
        bool seenUnread = false;
        std::optional<std::chrono::milliseconds> reappearAfter;
    };
    struct Stream {
        std::chrono::milliseconds period;
        std::string line;
    };

    // Serving thread only.
    void Serve();
    void TakeRequests(Clock::time_point now);
    void ReadCommands(Clock::time_point now);
    void HandleLine(Clock::time_point now);
    bool Flush(Clock::time_point now);
    void FinishFront();
    std::optional<Clock::time_point> NextDeadline(Clock::time_point now, bool blocked) const;
    void Open();
    void Reopen();
    void Close(std::optional<std::chrono::milliseconds> reappearAfter);
    void Enqueue(std::string line, bool answer, const Fault& fault, Clock::time_point release);
    void RunCallbacks();
    void Wake() const;

    const SimulatorConfig config_;
    const LineTiming timing_;
    UniqueFd wake_;

    // Serving thread only (before start and after join: the owner).
    std::optional<PseudoTerminal> pty_;
    std::optional<PublishedPort> published_;
    std::string inputLine_;
    std::size_t inputBytes_ = 0;  // of the current line, dropped ones included
    Clock::time_point lineStart_;
    Clock::time_point inputWireFree_;
    std::deque<Outgoing> outgoing_;
    std::size_t frontSent_ = 0;
    std::optional<Clock::time_point> frontStart_;  // paced: when its first byte began
    Clock::time_point outputWireFree_;
    std::optional<Drain> draining_;  // vanishing once the program has read what was sent
    std::optional<Stream> stream_;
    Clock::time_point streamNext_;
    std::optional<Clock::time_point> reappearAt_;
    std::mt19937 random_;
    std::vector<std::string> callbackLines_;
    std::optional<std::string> callbackPort_;

    // Shared, under mutex_.
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    ReaderModel model_;
    Fault runFault_;
    std::deque<Fault> queuedFaults_;
    std::vector<std::string> commands_;
    SimulatorCounters counters_;
    std::string slavePath_;
    std::optional<std::filesystem::path> linkPath_;
    std::vector<std::string> pendingUnsolicited_;
    std::optional<Stream> requestedStream_;
    bool streamChanged_ = false;
    bool vanishRequested_ = false;
    bool reappearRequested_ = false;
    std::uint64_t requestsMade_ = 0;
    std::uint64_t requestsDone_ = 0;
    bool stop_ = false;

    std::thread thread_;  // last: starts once everything above exists
};

}  // namespace ferrotag::sim
