#include "link/TermiosSettings.h"

#include <termios.h>

#include <array>
#include <utility>

namespace ferrotag {
namespace {

constexpr std::array<std::pair<unsigned, speed_t>, 18> kSpeeds = {{
    {50, B50},         {75, B75},         {110, B110},       {134, B134},     {150, B150},
    {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},   {4800, B4800},
    {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600}, {115200, B115200},
    {230400, B230400}, {460800, B460800}, {921600, B921600},
}};

bool SpeedFor(unsigned baud, speed_t& speed) {
    for (const auto& [rate, code] : kSpeeds) {
        if (rate == baud) {
            speed = code;
            return true;
        }
    }
    return false;
}

}  // namespace

void MakeRaw(int fd) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0) {
        return;
    }
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &t);
}

bool ApplyLineSettings(int fd, const LineSettings& s) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0) {
        return false;
    }
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;

    speed_t speed{};
    if (!SpeedFor(s.BaudRate, speed) || ::cfsetspeed(&t, speed) != 0) {
        return false;
    }
    t.c_cflag &= ~CSIZE;
    switch (s.ByteSize) {
        case 5: t.c_cflag |= CS5; break;
        case 6: t.c_cflag |= CS6; break;
        case 7: t.c_cflag |= CS7; break;
        case 8: t.c_cflag |= CS8; break;
        default: return false;
    }
    t.c_cflag &= ~(PARENB | PARODD | CMSPAR);
    switch (s.Parity) {
        case kNoParity: break;
        case kOddParity: t.c_cflag |= PARENB | PARODD; break;
        case kEvenParity: t.c_cflag |= PARENB; break;
        case kMarkParity: t.c_cflag |= PARENB | PARODD | CMSPAR; break;
        case kSpaceParity: t.c_cflag |= PARENB | CMSPAR; break;
        default: return false;
    }
    if (s.fParity != 0 && s.Parity != kNoParity) {
        t.c_iflag |= INPCK;
    }
    switch (s.StopBits) {
        case kOneStopBit: t.c_cflag &= ~CSTOPB; break;
        case kTwoStopBits: t.c_cflag |= CSTOPB; break;
        default: return false;  // one and a half stop bits: termios has no such setting
    }
    if (s.fOutxCtsFlow != 0) {
        t.c_cflag |= CRTSCTS;
    }
    if (s.fOutX != 0) {
        t.c_iflag |= IXON;
    }
    if (s.fInX != 0) {
        t.c_iflag |= IXOFF;
    }
    if (::tcsetattr(fd, TCSANOW, &t) != 0) {
        return false;
    }
    return true;
}

bool ReadLineSettings(int fd, LineSettings& s) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0) {
        return false;
    }
    const speed_t speed = ::cfgetospeed(&t);
    for (const auto& [rate, code] : kSpeeds) {
        if (code == speed) {
            s.BaudRate = rate;
        }
    }
    switch (t.c_cflag & CSIZE) {
        case CS5: s.ByteSize = 5; break;
        case CS6: s.ByteSize = 6; break;
        case CS7: s.ByteSize = 7; break;
        default: s.ByteSize = 8; break;
    }
    if ((t.c_cflag & PARENB) == 0) {
        s.Parity = kNoParity;
    } else if ((t.c_cflag & CMSPAR) != 0) {
        s.Parity = (t.c_cflag & PARODD) != 0 ? kMarkParity : kSpaceParity;
    } else {
        s.Parity = (t.c_cflag & PARODD) != 0 ? kOddParity : kEvenParity;
    }
    s.StopBits = (t.c_cflag & CSTOPB) != 0 ? kTwoStopBits : kOneStopBit;
    s.fOutxCtsFlow = (t.c_cflag & CRTSCTS) != 0 ? 1 : 0;
    s.fOutX = (t.c_iflag & IXON) != 0 ? 1 : 0;
    s.fInX = (t.c_iflag & IXOFF) != 0 ? 1 : 0;
    s.fBinary = 1;
    return true;
}

}  // namespace ferrotag
