#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/PtyPair.h"

namespace ferrotag::test {

// A dumb reader on a pty for canned answers: every CR-ended command line is recorded and
// answered with the bytes the script gives for it (CR included by the script), or not at all.
class ScriptedReader {
  public:
    // Called on the reader's thread with the command line without its CR.
    using Script = std::function<std::optional<std::string>(const std::string& command)>;

    explicit ScriptedReader(Script script);
    ~ScriptedReader();
    ScriptedReader(const ScriptedReader&) = delete;
    ScriptedReader& operator=(const ScriptedReader&) = delete;

    const std::string& SlavePath() const { return pty_.SlavePath(); }
    std::vector<std::string> Commands() const;
    // The commands once `count` have come, or those that came within the time-out.
    std::vector<std::string> WaitForCommands(std::size_t count,
                                             std::chrono::milliseconds timeout) const;

  private:
    void Serve();

    PtyPair pty_;
    Script script_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> commands_;
    std::atomic<bool> stop_{false};
    std::thread thread_;  // last: starts once everything above exists
};

}  // namespace ferrotag::test
