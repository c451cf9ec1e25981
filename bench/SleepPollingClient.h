#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "link/ManualResetEvent.h"
#include "link/Port.h"

namespace ferrotag::bench {

// The receive design the link replaced, kept as the yardstick: the receive thread asks how many
// bytes wait and, when none does, sleeps a plain 5 ms before it asks again; otherwise it reads
// one byte. Writing (one byte per write) and the hand-over of a completed line (a copy of the
// line, then the line event) are the link's, so only the waiting differs.
class SleepPollingClient {
  public:
    static constexpr std::chrono::milliseconds kIdleSleep{5};

    // Starts the receive thread on the open port.
    explicit SleepPollingClient(std::unique_ptr<Port> port);
    ~SleepPollingClient();
    SleepPollingClient(const SleepPollingClient&) = delete;
    SleepPollingClient& operator=(const SleepPollingClient&) = delete;

    void ClearLineEvent() { lineEvent_.Reset(); }
    int WriteCommand(std::u16string_view text);
    std::optional<std::u16string> WaitAnswer(std::chrono::milliseconds timeout, std::size_t width);
    // The receive thread's id, once it runs.
    pid_t ReceiveThreadId() const { return receiveTid_; }

  private:
    void Receive();

    std::unique_ptr<Port> port_;
    std::atomic<bool> stop_{false};
    std::atomic<pid_t> receiveTid_{0};
    ManualResetEvent started_;
    ManualResetEvent lineEvent_;
    std::string line_;  // receive thread only
    std::mutex completedMutex_;
    std::string completed_;
    std::thread thread_;  // last: starts once everything above exists
};

}  // namespace ferrotag::bench
