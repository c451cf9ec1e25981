/*
 * Creates and configures a pseudo-terminal pair for the simulator. The master is opened, granted
 * and unlocked, and the slave's path is looked up. The slave is then opened so the simulator holds
 * a slave fd of its own and switched to raw mode; only after that is the master made non-blocking.
 * Any refused step throws std::system_error carrying errno and the name of that step. UnreadBytes
 * reads the queue depth through the held slave fd.
 */
#include "readersim/PseudoTerminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <array>
#include <cerrno>
#include <system_error>

namespace ferrotag::sim {

namespace {

[[noreturn]] void Fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// Any rate not listed here, including 19200 itself, maps to B19200.
speed_t SpeedOf(unsigned baud) {
    switch (baud) {
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        default:
            return B19200;  // cosmetic on a pty: pacing is the simulator's own
    }
}

}  // namespace

PseudoTerminal::PseudoTerminal(unsigned baud)
    : master_(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    if (!master_.IsOpen()) {
        Fail("posix_openpt");
    }
    if (::grantpt(master_.Get()) != 0) {
        Fail("grantpt");
    }
    if (::unlockpt(master_.Get()) != 0) {
        Fail("unlockpt");
    }
    // ptsname_r fails rather than truncating when the path does not fit in 128 bytes, so the
    // constructor throws instead of opening a wrong path.
    std::array<char, 128> name{};
    if (::ptsname_r(master_.Get(), name.data(), name.size()) != 0) {
        Fail("ptsname");
    }
    slavePath_ = name.data();
    slave_.Reset(::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!slave_.IsOpen()) {
        Fail("open pty slave");
    }
    // The current settings are read first so cfmakeraw changes only the fields it touches and
    // keeps the rest as the platform set them.
    termios settings{};
    if (::tcgetattr(slave_.Get(), &settings) != 0) {
        Fail("tcgetattr");
    }
    ::cfmakeraw(&settings);
    ::cfsetspeed(&settings, SpeedOf(baud));
    if (::tcsetattr(slave_.Get(), TCSANOW, &settings) != 0) {
        Fail("tcsetattr");
    }
    int flags = ::fcntl(master_.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(master_.Get(), F_SETFL, flags | O_NONBLOCK) != 0) {
        Fail("fcntl O_NONBLOCK");
    }
}

std::size_t PseudoTerminal::UnreadBytes() const {
    // The slave fds share one input queue, so our own fd shows what the program has not read.
    int unread = 0;
    // A failed ioctl or a negative count reads as nothing unread.
    if (::ioctl(slave_.Get(), FIONREAD, &unread) != 0 || unread < 0) {
        return 0;
    }
    return static_cast<std::size_t>(unread);
}

}  // namespace ferrotag::sim
