#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "link/Port.h"

namespace ferrotag::bench {

// A reader that streams unsolicited lines, as a port the link opens: ten bytes a line (nine
// digits counting the lines, then CR), as many as the benchmark has released. It hands bytes
// over from memory, so an hour of lines at full line speed passes in seconds and the figures
// are the link's and the window's, not the pty's.
class StreamFeed {
  public:
    static constexpr std::size_t kLineBytes = 10;

    // Lets `lines` more lines go out.
    void Release(std::uint64_t lines);
    // Lines released so far.
    std::uint64_t Released() const;
    // Whole lines the link has read.
    std::uint64_t LinesRead() const;
    // Waits until the link has read every released line; false at the time-out.
    bool WaitDrained(std::chrono::milliseconds timeout) const;

    // A port over this feed; the feed must outlive it.
    std::unique_ptr<Port> OpenPort();
    PortOpener Opener() {
        return [this](std::string_view) { return OpenPort(); };
    }

    // The text of line n as it is sent, CR included.
    static std::string Line(std::uint64_t n);

  private:
    class FeedPort;

    int BytesWaiting() const;
    Port::Readiness WaitReadable(std::chrono::milliseconds timeout) const;
    bool ReadByte(std::uint8_t& byte);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::uint64_t releasedBytes_ = 0;
    std::uint64_t readBytes_ = 0;
    std::string current_;  // the line being handed over
};

}  // namespace ferrotag::bench
