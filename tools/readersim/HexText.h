#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ferrotag::sim {

// The reader's own hex and number parsing: capital digits only, nothing lenient, so a program
// that sends small letters or stray spaces gets a refusal instead of silent acceptance.

bool IsCapitalHex(std::string_view text);
// Bytes as capital hex digits, high nibble first.
std::string BytesToHex(std::span<const std::uint8_t> bytes);
// Exactly 2 * out.size() capital hex digits into out; false (out untouched) otherwise.
bool HexToBytes(std::string_view text, std::span<std::uint8_t> out);
// A 32-bit word as eight capital hex digits.
std::string WordToHex(std::uint32_t word);
// Exactly eight capital hex digits.
std::optional<std::uint32_t> HexToWord(std::string_view text);
// One or two decimal digits, as the reader's block and word numbers are written.
std::optional<unsigned> ParseSmallNumber(std::string_view text);

}  // namespace ferrotag::sim
