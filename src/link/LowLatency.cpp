#include "link/LowLatency.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

namespace ferrotag {

bool RequestLowLatency(int fd) {
    serial_struct serial{};
    if (::ioctl(fd, TIOCGSERIAL, &serial) != 0) {
        return false;
    }
    if ((serial.flags & ASYNC_LOW_LATENCY) != 0) {
        return true;
    }
    // The flag is one an unprivileged user may change, as long as the rest comes back unchanged.
    serial.flags |= ASYNC_LOW_LATENCY;
    return ::ioctl(fd, TIOCSSERIAL, &serial) == 0;
}

}  // namespace ferrotag
