#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ferrotag {

// Text <-> bytes through the fixed single-byte code page Windows-1252, which is what the reader,
// the stored files and the label bytes use. Every byte maps to one character; the five positions
// the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters
// of the same value, as the platform converter does, so every byte round-trips.
std::u16string AnsiBytesToText(std::span<const std::uint8_t> bytes);
std::u16string AnsiBytesToText(std::string_view bytes);

// A character the code page cannot represent becomes '?'.
std::string TextToAnsiBytes(std::u16string_view text);

}  // namespace ferrotag
