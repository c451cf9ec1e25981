/*
 * Implements Port on a POSIX terminal descriptor and opens serial devices for it. OpenPosixPort
 * resolves the name to a device path, opens it non-blocking, claims it exclusively and makes it
 * raw. The PosixPort then owns the descriptor until Close or destruction. The receive loop polls
 * it through BytesWaiting and WaitReadable. Writes go one byte at a time and wait up to
 * kWriteStallMs for room in a full output queue. After Close fd_ is -1, the calls that check it
 * fail, and a second Close returns true.
 */
#include "link/PosixPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "link/LowLatency.h"
#include "link/TermiosSettings.h"
#include "link/VirtualPorts.h"

namespace ferrotag {
namespace {

// A write that cannot be queued within this time (output held by flow control) fails.
constexpr int kWriteStallMs = 1000;

class PosixPort final : public Port {
  public:
    explicit PosixPort(int fd) : fd_(fd) {}
    ~PosixPort() override { Close(); }

    bool Purge() override { return fd_ >= 0 && ::tcflush(fd_, TCIOFLUSH) == 0; }

    bool SetState(const LineSettings& settings) override {
        return fd_ >= 0 && ApplyLineSettings(fd_, settings);
    }

    bool GetState(LineSettings& settings) override {
        return fd_ >= 0 && ReadLineSettings(fd_, settings);
    }

    int BytesWaiting() override {
        int count = 0;
        if (fd_ < 0 || ::ioctl(fd_, FIONREAD, &count) != 0) {
            return -1;
        }
        return count;
    }

    Readiness WaitReadable(std::chrono::milliseconds timeout) override {
        pollfd p{fd_, POLLIN, 0};
        const int n = ::poll(&p, 1, static_cast<int>(timeout.count()));
        // A poll error is treated like a time-out, so the caller simply polls again.
        if (n <= 0) {
            return Readiness::TimedOut;
        }
        // A hang-up or error counts only once no byte is left, so bytes that arrived before it are
        // still read.
        if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 && BytesWaiting() <= 0) {
            return Readiness::HungUp;
        }
        return Readiness::Readable;
    }

    bool ReadByte(std::uint8_t& byte) override { return fd_ >= 0 && ::read(fd_, &byte, 1) == 1; }

    int WriteByte(std::uint8_t byte) override {
        if (fd_ < 0) {
            return EBADF;
        }
        for (;;) {
            const ssize_t n = ::write(fd_, &byte, 1);
            if (n == 1) {
                return 0;
            }
            // Interrupted by a signal before writing: try again.
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // The non-blocking queue is full: wait for room, then retry; still no room after the
            // wait gives EAGAIN.
            if (n < 0 && errno == EAGAIN) {
                pollfd p{fd_, POLLOUT, 0};
                if (::poll(&p, 1, kWriteStallMs) > 0 && (p.revents & POLLOUT) != 0) {
                    continue;
                }
                return EAGAIN;
            }
            // A write of zero bytes without an errno is reported as EIO.
            return n < 0 ? errno : EIO;
        }
    }

    void ClearError() override {}

    bool Close() override {
        if (fd_ < 0) {
            return true;
        }
        const int fd = fd_;
        // fd_ is cleared before closing, so a later Close or the destructor never closes the
        // number again, even when close failed.
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

}  // namespace

std::string PortDevicePath(std::string_view name) {
    // "/dev/ttyUSB0" is taken as it stands; "ttyS0" becomes the published link of that name if one
    // exists, else "/dev/ttyS0".
    if (!name.empty() && name.front() == '/') {
        return std::string(name);
    }
    const std::filesystem::path published = VirtualPortDirectory() / std::string(name);
    std::error_code ec;
    if (std::filesystem::is_symlink(published, ec)) {
        return published.string();
    }
    return "/dev/" + std::string(name);
}

std::unique_ptr<Port> OpenPosixPort(std::string_view name) {
    if (name.empty()) {
        return nullptr;
    }
    const std::string path = PortDevicePath(name);
    // O_NONBLOCK keeps open from waiting for the line and lets writes report EAGAIN. O_NOCTTY
    // keeps the device from becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    auto port = std::make_unique<PosixPort>(fd);
    // Exclusive like a COM port: TIOCEXCL keeps other users out, the advisory lock also keeps out
    // a second open by a privileged process, which TIOCEXCL lets through.
    if (!::isatty(fd) || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
        // Returning null destroys the port, whose destructor closes the descriptor.
        return nullptr;
    }
    MakeRaw(fd);
    RequestLowLatency(fd);  // a driver without the mode is no error
    return port;
}

}  // namespace ferrotag
