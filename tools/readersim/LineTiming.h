#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace ferrotag::sim {

// Time on the wire of an asynchronous serial line: 10 bits per byte (start, 8 data, stop).
class LineTiming {
  public:
    static constexpr unsigned kDefaultBaud = 19200;

    explicit LineTiming(unsigned baud = kDefaultBaud) : baud_(baud == 0 ? kDefaultBaud : baud) {}

    unsigned Baud() const { return baud_; }

    // Time the given number of bytes takes, computed as a whole so that rounding never adds
    // up over a long line; rounded up, so that BytesWithin(WireTime(n)) is n.
    std::chrono::nanoseconds WireTime(std::size_t bytes) const {
        return std::chrono::nanoseconds(
            static_cast<std::int64_t>((bytes * kBitNanos + baud_ - 1) / baud_));
    }
    // Whole bytes that fit into the elapsed time.
    std::size_t BytesWithin(std::chrono::nanoseconds elapsed) const {
        if (elapsed.count() <= 0) {
            return 0;
        }
        return static_cast<std::size_t>(static_cast<std::uint64_t>(elapsed.count()) * baud_ /
                                        kBitNanos);
    }

  private:
    static constexpr std::uint64_t kBitNanos = 10ull * 1'000'000'000ull;  // 10 bits per byte
    unsigned baud_;
};

}  // namespace ferrotag::sim
