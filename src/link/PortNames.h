#pragma once

#include <string>
#include <string_view>

namespace ferrotag {

// A port name as the port box shows it: UTF-8, as the system names devices, and byte for byte
// through the code page when it is not valid UTF-8 (the port sources list no such names).
std::u16string PortNameToText(std::string_view name);

// The port name behind a text of the port box, as UTF-8.
std::string PortTextToName(std::u16string_view text);

// Whether the name is valid UTF-8, so its text turns back into the same name.
bool IsUtf8PortName(std::string_view name);

}  // namespace ferrotag
