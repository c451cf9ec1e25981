#include "link/TermiosSettings.h"

// termios2 from the kernel, so any speed can be set; <termios.h> must stay out of this file.
#include <sys/ioctl.h>

#include <cerrno>

#include "link/TermiosMapping.h"

namespace ferrotag {
namespace {

bool GetTermios(int fd, termios2& t) {
    return ::ioctl(fd, TCGETS2, &t) == 0;
}
bool SetTermios(int fd, const termios2& t) {
    return ::ioctl(fd, TCSETS2, &t) == 0;
}

enum class LineResult { Done, NoModemLines, Failed };

// Raises or drops one modem line. A device without modem lines at all (a pseudo-terminal)
// answers ENOTTY.
LineResult SetModemLine(int fd, int line, bool on) {
    if (::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line) == 0) {
        return LineResult::Done;
    }
    return errno == ENOTTY ? LineResult::NoModemLines : LineResult::Failed;
}

// DTR, and RTS unless the driver drives it for the CTS/RTS handshake, held as the record says.
// A line asked to be held off is off on a device that has none, so only raising one there is a
// refusal. On refusal the lines are put back as they were.
bool ApplyModemLines(int fd, const LineSettings& s) {
    int before = 0;
    const bool known = ::ioctl(fd, TIOCMGET, &before) == 0;
    auto hold = [fd](int line, bool on) {
        const LineResult result = SetModemLine(fd, line, on);
        return result == LineResult::Done || (result == LineResult::NoModemLines && !on);
    };
    bool ok = hold(TIOCM_DTR, s.fDtrControl == 1);
    if (ok && s.fOutxCtsFlow == 0) {
        ok = hold(TIOCM_RTS, s.fRtsControl == 1);
    }
    if (!ok && known) {
        SetModemLine(fd, TIOCM_DTR, (before & TIOCM_DTR) != 0);
        SetModemLine(fd, TIOCM_RTS, (before & TIOCM_RTS) != 0);
    }
    return ok;
}

}  // namespace

void MakeRaw(int fd) {
    termios2 t{};
    if (!GetTermios(fd, t)) {
        return;
    }
    MakeRawTermios(t);
    SetTermios(fd, t);
}

bool ApplyLineSettings(int fd, const LineSettings& settings) {
    termios2 before{};
    if (!GetTermios(fd, before)) {
        return false;
    }
    termios2 wanted = before;
    if (!LineSettingsToTermios(settings, wanted)) {
        return false;
    }
    // The kernel takes a request when any part of it could be done: only reading the state back
    // shows whether the device does all of it.
    termios2 actual{};
    if (!SetTermios(fd, wanted) || !GetTermios(fd, actual) ||
        !LineSettingsTookEffect(wanted, actual) || !ApplyModemLines(fd, settings)) {
        SetTermios(fd, before);
        return false;
    }
    return true;
}

bool ReadLineSettings(int fd, LineSettings& settings) {
    termios2 t{};
    if (!GetTermios(fd, t)) {
        return false;
    }
    TermiosToLineSettings(t, settings);
    int lines = 0;
    if (::ioctl(fd, TIOCMGET, &lines) == 0) {
        settings.fDtrControl = (lines & TIOCM_DTR) != 0 ? 1 : 0;
        if (settings.fOutxCtsFlow == 0) {
            settings.fRtsControl = (lines & TIOCM_RTS) != 0 ? 1 : 0;
        }
    }
    return true;
}

}  // namespace ferrotag
