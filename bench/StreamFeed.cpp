/*
 * Serves the released lines to the link one byte at a time through a port that only reads: writes
 * are dropped and the settings calls succeed without doing anything. Release raises a byte count
 * under the mutex and wakes the waiters. ReadByte raises the read count, builds each line's text
 * as the line starts, and wakes the waiters once it has caught up. WaitDrained waits for exactly
 * that. Both counts are kept in bytes, so Released and LinesRead divide by the line length, and
 * LinesRead counts only whole lines.
 */
#include "StreamFeed.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace ferrotag::bench {

class StreamFeed::FeedPort final : public Port {
  public:
    explicit FeedPort(StreamFeed& feed) : feed_(feed) {}

    bool Purge() override { return true; }
    bool SetState(const LineSettings&) override { return true; }
    bool GetState(LineSettings& settings) override {
        settings = LineSettings{};
        return true;
    }
    int BytesWaiting() override { return feed_.BytesWaiting(); }
    Readiness WaitReadable(std::chrono::milliseconds timeout) override {
        return feed_.WaitReadable(timeout);
    }
    bool ReadByte(std::uint8_t& byte) override { return feed_.ReadByte(byte); }
    int WriteByte(std::uint8_t) override { return 0; }
    void ClearError() override {}
    bool Close() override { return true; }

  private:
    StreamFeed& feed_;
};

void StreamFeed::Release(std::uint64_t lines) {
    {
        std::lock_guard lock(mutex_);
        // The waiters are woken after the lock is dropped, so they do not wake only to block on
        // it.
        releasedBytes_ += lines * kLineBytes;
    }
    changed_.notify_all();
}

std::uint64_t StreamFeed::Released() const {
    std::lock_guard lock(mutex_);
    return releasedBytes_ / kLineBytes;
}

std::uint64_t StreamFeed::LinesRead() const {
    std::lock_guard lock(mutex_);
    return readBytes_ / kLineBytes;
}

bool StreamFeed::WaitDrained(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return readBytes_ == releasedBytes_; });
}

std::unique_ptr<Port> StreamFeed::OpenPort() {
    return std::make_unique<FeedPort>(*this);
}

std::string StreamFeed::Line(std::uint64_t n) {
    char text[16];
    // Taking n modulo 1e9 keeps the line at nine digits, so every line is exactly kLineBytes long;
    // n = 1'000'000'042 gives "000000042\r". The 16-byte buffer holds the ten characters and the
    // NUL.
    std::snprintf(text, sizeof text, "%09llu\r",
                  static_cast<unsigned long long>(n % 1'000'000'000ull));
    return text;
}

int StreamFeed::BytesWaiting() const {
    std::lock_guard lock(mutex_);
    const std::uint64_t waiting = releasedBytes_ - readBytes_;
    // The port reports an int, so a larger backlog is clamped to the int maximum.
    return static_cast<int>(std::min<std::uint64_t>(waiting, std::numeric_limits<int>::max()));
}

Port::Readiness StreamFeed::WaitReadable(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return readBytes_ < releasedBytes_; })
               ? Port::Readiness::Readable
               : Port::Readiness::TimedOut;
}

bool StreamFeed::ReadByte(std::uint8_t& byte) {
    bool drained = false;
    {
        std::lock_guard lock(mutex_);
        if (readBytes_ == releasedBytes_) {
            return false;
        }
        const std::size_t at = readBytes_ % kLineBytes;
        if (at == 0) {
            current_ = Line(readBytes_ / kLineBytes);
        }
        byte = static_cast<std::uint8_t>(current_[at]);
        drained = ++readBytes_ == releasedBytes_;
    }
    // Reading never makes bytes readable, so only catching up can change a waiter's outcome. That
    // is the equality WaitDrained waits for.
    if (drained) {
        changed_.notify_all();
    }
    return true;
}

}  // namespace ferrotag::bench
