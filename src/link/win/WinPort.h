#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "link/Port.h"

namespace ferrotag {

// The device path of a port name from the port list: "\\.\" and the name ("\\.\COM3"), which
// also reaches COM10 and above.
std::wstring WinPortDevicePath(std::string_view name);

// Opens a COM port exclusively (no sharing) for overlapped I/O; null when it is missing, busy or
// no serial device.
std::unique_ptr<Port> OpenWinPort(std::string_view name);

}  // namespace ferrotag
