#include "link/TermiosMapping.h"

#include <cstdint>

namespace ferrotag {

void MakeRawTermios(termios2& t) {
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~(CSIZE | PARENB);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
}

namespace {

constexpr tcflag_t kFormatFlags = CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS;
constexpr tcflag_t kInputFlags = IXON | IXOFF | INPCK;

bool SetCharacterFormat(const LineSettings& s, termios2& t) {
    t.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR);
    switch (s.ByteSize) {
        case 5:
            t.c_cflag |= CS5;
            break;
        case 6:
            t.c_cflag |= CS6;
            break;
        case 7:
            t.c_cflag |= CS7;
            break;
        case 8:
            t.c_cflag |= CS8;
            break;
        default:
            return false;
    }
    switch (s.Parity) {
        case kNoParity:
            break;
        case kOddParity:
            t.c_cflag |= PARENB | PARODD;
            break;
        case kEvenParity:
            t.c_cflag |= PARENB;
            break;
        case kMarkParity:
            t.c_cflag |= PARENB | PARODD | CMSPAR;
            break;
        case kSpaceParity:
            t.c_cflag |= PARENB | CMSPAR;
            break;
        default:
            return false;
    }
    switch (s.StopBits) {
        case kOneStopBit:
            break;
        case kTwoStopBits:
            t.c_cflag |= CSTOPB;
            break;
        default:
            return false;  // one and a half: termios has no such setting
    }
    return true;
}

// CRTSCTS couples both directions: output waits for CTS and the driver drives RTS as the input
// handshake. So CTS output flow turns it on, and RTS then belongs to the driver whatever the
// record says of it (a stored profile restores the CTS switch but not the RTS mode). An RTS
// handshake without CTS output flow, DTR or DSR handshaking and RTS toggling have no termios
// counterpart.
bool SetFlowControl(const LineSettings& s, termios2& t) {
    if (s.fOutxDsrFlow != 0 || s.fDsrSensitivity != 0 || s.fDtrControl > 1) {
        return false;
    }
    if (s.fRtsControl == 3 || (s.fRtsControl == 2 && s.fOutxCtsFlow == 0)) {
        return false;
    }
    t.c_cflag &= ~CRTSCTS;
    if (s.fOutxCtsFlow != 0) {
        t.c_cflag |= CRTSCTS;
    }
    t.c_iflag &= ~(IXON | IXOFF);
    if (s.fOutX != 0 || s.fInX != 0) {
        // Zero characters, as a loaded profile leaves them, mean the usual DC1 and DC3.
        const char xon = s.XonChar != 0 ? s.XonChar : kDefaultXonChar;
        const char xoff = s.XoffChar != 0 ? s.XoffChar : kDefaultXoffChar;
        if (xon == xoff) {
            return false;
        }
        t.c_cc[VSTART] = static_cast<cc_t>(xon);
        t.c_cc[VSTOP] = static_cast<cc_t>(xoff);
        t.c_iflag |= (s.fOutX != 0 ? IXON : 0) | (s.fInX != 0 ? IXOFF : 0);
    }
    return true;
}

// A byte with a parity error is either passed as it came (no checking) or, with INPCK, read as
// NUL: the latter is an error character of 0, any other error character is not possible. NULs
// cannot be dropped on reception.
bool SetErrorHandling(const LineSettings& s, termios2& t) {
    if (s.fNull != 0 || (s.fErrorChar != 0 && s.ErrorChar != 0)) {
        return false;
    }
    t.c_iflag &= ~(INPCK | IGNPAR | PARMRK);
    if (s.fParity != 0 && s.fErrorChar != 0) {
        t.c_iflag |= INPCK;
    }
    return true;
}

}  // namespace

bool LineSettingsToTermios(const LineSettings& s, termios2& t) {
    MakeRawTermios(t);
    if (s.BaudRate == 0) {
        return false;  // B0 would hang the line up
    }
    t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    t.c_ospeed = s.BaudRate;
    t.c_ispeed = s.BaudRate;
    return SetCharacterFormat(s, t) && SetFlowControl(s, t) && SetErrorHandling(s, t);
}

void TermiosToLineSettings(const termios2& t, LineSettings& s) {
    s.BaudRate = t.c_ospeed;
    switch (t.c_cflag & CSIZE) {
        case CS5:
            s.ByteSize = 5;
            break;
        case CS6:
            s.ByteSize = 6;
            break;
        case CS7:
            s.ByteSize = 7;
            break;
        default:
            s.ByteSize = 8;
            break;
    }
    const bool odd = (t.c_cflag & PARODD) != 0;
    if ((t.c_cflag & PARENB) == 0) {
        s.Parity = kNoParity;
    } else if ((t.c_cflag & CMSPAR) != 0) {
        s.Parity = odd ? kMarkParity : kSpaceParity;
    } else {
        s.Parity = odd ? kOddParity : kEvenParity;
    }
    s.StopBits = (t.c_cflag & CSTOPB) != 0 ? kTwoStopBits : kOneStopBit;

    s.fOutxCtsFlow = (t.c_cflag & CRTSCTS) != 0 ? 1 : 0;
    if (s.fOutxCtsFlow != 0) {
        s.fRtsControl = 2;
    } else if (s.fRtsControl == 2) {
        s.fRtsControl = 0;  // no handshake in force; the modem-line state may say more
    }
    s.fOutxDsrFlow = 0;
    s.fDsrSensitivity = 0;
    s.fOutX = (t.c_iflag & IXON) != 0 ? 1 : 0;
    s.fInX = (t.c_iflag & IXOFF) != 0 ? 1 : 0;
    if (s.fOutX != 0 || s.fInX != 0) {
        s.XonChar = static_cast<char>(t.c_cc[VSTART]);
        s.XoffChar = static_cast<char>(t.c_cc[VSTOP]);
    }
    if ((t.c_iflag & INPCK) != 0) {
        s.fParity = 1;
        s.fErrorChar = 1;
        s.ErrorChar = 0;
    } else {
        s.fErrorChar = 0;
    }
    s.fNull = 0;
}

bool LineSettingsTookEffect(const termios2& wanted, const termios2& actual) {
    if ((wanted.c_cflag & kFormatFlags) != (actual.c_cflag & kFormatFlags) ||
        (wanted.c_iflag & kInputFlags) != (actual.c_iflag & kInputFlags)) {
        return false;
    }
    if ((wanted.c_iflag & (IXON | IXOFF)) != 0 &&
        (wanted.c_cc[VSTART] != actual.c_cc[VSTART] || wanted.c_cc[VSTOP] != actual.c_cc[VSTOP])) {
        return false;
    }
    const std::uint64_t want = wanted.c_ospeed;
    const std::uint64_t got = actual.c_ospeed;
    const std::uint64_t off = want > got ? want - got : got - want;
    return off * 100 <= want;
}

}  // namespace ferrotag
