/*
 * Drives a pseudo-terminal pair from the master side for tests. The constructor opens and unlocks
 * the master, opens the slave once and puts it in raw mode, and the destructor closes both
 * descriptors. Write loops until every byte is accepted, Read polls against one shared deadline,
 * and Drain repeats Read until a whole time-out passes with nothing. CloseMaster may also be
 * called early, so that the slave sees hang-up.
 */
#include "support/PtyPair.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace ferrotag::test {

PtyPair::PtyPair() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        throw std::runtime_error("no pseudo-terminal");
    }
    slavePath_ = ::ptsname(master_);
    slaveKeeper_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios t{};
    ::tcgetattr(slaveKeeper_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(slaveKeeper_, TCSANOW, &t);
}

PtyPair::~PtyPair() {
    if (slaveKeeper_ >= 0) {
        ::close(slaveKeeper_);
    }
    CloseMaster();
}

void PtyPair::Write(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            throw std::runtime_error("write to pty master failed");
        }
        done += static_cast<std::size_t>(n);
    }
}

std::string PtyPair::Read(std::size_t count, std::chrono::milliseconds timeout) {
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (out.size() < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd p{master_, POLLIN, 0};
        // Each poll waits only for the time left before the single deadline, so the call never
        // runs much past timeout however many partial reads arrive. Reading at most count minus
        // what is already held keeps the result from exceeding count.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char buf[256];
        const ssize_t n = ::read(master_, buf, std::min(sizeof buf, count - out.size()));
        if (n <= 0) {
            break;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

// Every round gets a fresh time-out, so Drain returns only after one quiet period of that length,
// and a steady stream keeps it going.
std::string PtyPair::Drain(std::chrono::milliseconds timeout) {
    std::string out;
    for (;;) {
        std::string more = Read(4096, timeout);
        if (more.empty()) {
            return out;
        }
        out += more;
    }
}

void PtyPair::CloseMaster() {
    if (master_ >= 0) {
        ::close(master_);
        // Resetting to -1 makes any later call do nothing, including the one the destructor makes
        // after an early CloseMaster.
        master_ = -1;
    }
}

}  // namespace ferrotag::test
