/*
 * Implements the tests' own serial client on a pty slave. The constructor opens it in raw mode,
 * Send and SendBytewise write, and every read goes through Fill into pending_. Bytes beyond one
 * line or count stay in pending_ for the next read. A failed read latches hungUp_, after which
 * Fill, and so every read, fails at once.
 */
#include "TestClient.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>

namespace ferrotag::sim::test {

// O_NOCTTY keeps the pty from becoming the controlling terminal. Raw mode stops echo and CR
// translation, so the CR terminators arrive untouched. If the open fails, fd_ stays negative and
// IsOpen() is false.
TestClient::TestClient(const std::string& path)
    : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    termios settings{};
    if (fd_ >= 0 && ::tcgetattr(fd_, &settings) == 0) {
        ::cfmakeraw(&settings);
        ::tcsetattr(fd_, TCSANOW, &settings);
    }
}

TestClient::~TestClient() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

// Loops over partial writes; an error or zero-byte write returns false.
bool TestClient::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        auto written = ::write(fd_, bytes.data(), bytes.size());
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// One write call per byte, so the reader side sees the line in single-byte pieces.
bool TestClient::SendBytewise(std::string_view bytes) {
    for (char c : bytes) {
        if (::write(fd_, &c, 1) != 1) {
            return false;
        }
    }
    return true;
}

// A time-out or poll error returns false without latching hungUp_; only a failed read marks the
// hang-up.
bool TestClient::Fill(std::chrono::steady_clock::time_point deadline) {
    if (hungUp_) {
        return false;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd pfd{fd_, POLLIN, 0};
    // duration_cast truncates, so +1 rounds up; a deadline 0.4 ms away still polls for 1 ms
    // instead of returning at once.
    if (left.count() < 0 || ::poll(&pfd, 1, static_cast<int>(left.count()) + 1) <= 0) {
        return false;
    }
    std::array<char, 512> buffer{};
    auto got = ::read(fd_, buffer.data(), buffer.size());
    if (got <= 0) {
        hungUp_ = true;  // EOF or EIO: the master side is gone
        return false;
    }
    pending_.append(buffer.data(), static_cast<std::size_t>(got));
    return true;
}

// Checks the buffer before polling, so a second line from the same read returns without waiting.
// On a time-out, partial bytes stay in pending_.
std::optional<std::string> TestClient::ReadLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        auto cr = pending_.find('\r');
        if (cr != std::string::npos) {
            std::string line = pending_.substr(0, cr + 1);
            pending_.erase(0, cr + 1);
            return line;
        }
        if (!Fill(deadline)) {
            return std::nullopt;
        }
    }
}

// Same as ReadLine but for an exact byte count; any surplus stays buffered.
std::optional<std::string> TestClient::ReadBytes(std::size_t count,
                                                 std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (pending_.size() < count) {
        if (!Fill(deadline)) {
            return std::nullopt;
        }
    }
    std::string bytes = pending_.substr(0, count);
    pending_.erase(0, count);
    return bytes;
}

// Failures come back as marker strings so EXPECT_EQ shows them; pop_back drops the CR that
// ReadLine keeps.
std::string TestClient::Ask(std::string_view command) {
    if (!Send(std::string(command) + '\r')) {
        return "<not sent>";
    }
    auto line = ReadLine();
    if (!line) {
        return "<none>";
    }
    line->pop_back();
    return *line;
}

// Data arriving while waiting is discarded; returns true at once if the hang-up was already seen.
bool TestClient::WaitHangUp(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!hungUp_ && Fill(deadline)) {
        pending_.clear();
    }
    return hungUp_;
}

}  // namespace ferrotag::sim::test
