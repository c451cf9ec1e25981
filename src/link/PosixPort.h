#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "link/Port.h"

namespace ferrotag {

// Device path for a port name from the port list: a published virtual port of that name, else
// the device of that name under /dev. A name that is already a path is taken as it stands.
std::string PortDevicePath(std::string_view name);

// Opens a serial device exclusively in raw mode; null when it is missing, busy or not a terminal.
std::unique_ptr<Port> OpenPosixPort(std::string_view name);

}  // namespace ferrotag
