#pragma once

namespace ferrotag {

// Asks the serial driver to hand received bytes on at once instead of collecting them for a few
// milliseconds (USB adapters otherwise hold them up to 16 ms, paid on every answer). True when
// the mode is on; false when the device has no such mode or refuses it, which is no error.
bool RequestLowLatency(int fd);

}  // namespace ferrotag
