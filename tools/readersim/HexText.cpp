/*
 * Implements the simulator's strict hex and number parsing. NibbleOf accepts only 0 to 9 and A to
 * F, and every hex parser checks the whole text with it before converting, so a single small
 * letter or space refuses the input. Formatting goes the other way through one table of capital
 * digits.
 */
#include "readersim/HexText.h"

#include <charconv>

namespace ferrotag::sim {

namespace {

// Indexed by nibble value; both BytesToHex and WordToHex read it.
constexpr std::string_view kDigits = "0123456789ABCDEF";

int NibbleOf(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

bool IsCapitalHex(std::string_view text) {
    for (char c : text) {
        // An empty text passes this loop, so the callers check the length themselves.
        if (NibbleOf(c) < 0) {
            return false;
        }
    }
    return true;
}

std::string BytesToHex(std::span<const std::uint8_t> bytes) {
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 0x0F];
    }
    return hex;
}

bool HexToBytes(std::string_view text, std::span<std::uint8_t> out) {
    // Length and digits are both checked before any write, so out is left untouched on every
    // refusal.
    if (text.size() != out.size() * 2 || !IsCapitalHex(text)) {
        return false;
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<std::uint8_t>(NibbleOf(text[2 * i]) << 4 | NibbleOf(text[2 * i + 1]));
    }
    return true;
}

std::string WordToHex(std::uint32_t word) {
    std::string hex(8, '0');
    // Fills from the last digit backwards, lowest nibble first, so 0x1F gives "0000001F".
    for (int i = 7; i >= 0; --i) {
        hex[static_cast<std::size_t>(i)] = kDigits[word & 0x0F];
        word >>= 4;
    }
    return hex;
}

std::optional<std::uint32_t> HexToWord(std::string_view text) {
    if (text.size() != 8 || !IsCapitalHex(text)) {
        return std::nullopt;
    }
    std::uint32_t word = 0;
    for (char c : text) {
        // Eight nibbles fill exactly 32 bits, so no digit is shifted out.
        word = word << 4 | static_cast<std::uint32_t>(NibbleOf(c));
    }
    return word;
}

std::optional<unsigned> ParseSmallNumber(std::string_view text) {
    // One or two characters only, so at most 99; "7" and "07" both give 7 and "100" is refused.
    if (text.empty() || text.size() > 2) {
        return std::nullopt;
    }
    unsigned value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text left after the digits, as in "1A", stops from_chars early and is refused here; a sign
    // such as "+1" or "-1" fails with an error code.
    if (ec != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace ferrotag::sim
