#pragma once

#include <string>
#include <string_view>

namespace ferrotag {

// "Faild to open " and the port name: what every reader operation shows when no port is open.
std::u16string FailedToOpenMessage(std::string_view portName);

// A port name as text: UTF-8 as the system names devices, byte for byte through the code page
// when it is not valid UTF-8.
std::u16string PortNameText(std::string_view portName);

}  // namespace ferrotag
