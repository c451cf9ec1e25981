#include "link/AnsiCodePage.h"

#include <algorithm>
#include <array>

namespace ferrotag {
namespace {

// 0x80-0x9F, the only range where Windows-1252 differs from Latin-1. Written out as a table
// because glibc's converter refuses the unassigned positions that the platform maps through.
constexpr std::array<char16_t, 32> kHighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char16_t ByteToChar(std::uint8_t b) {
    if (b >= 0x80 && b <= 0x9F) {
        return kHighControlRange[b - 0x80];
    }
    return static_cast<char16_t>(b);
}

std::uint8_t CharToByte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<std::uint8_t>(c);
    }
    const auto* found = std::find(kHighControlRange.begin(), kHighControlRange.end(), c);
    if (found != kHighControlRange.end()) {
        return static_cast<std::uint8_t>(0x80 + (found - kHighControlRange.begin()));
    }
    return '?';
}

}  // namespace

std::u16string AnsiBytesToText(std::span<const std::uint8_t> bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (std::uint8_t b : bytes) {
        text.push_back(ByteToChar(b));
    }
    return text;
}

std::u16string AnsiBytesToText(std::string_view bytes) {
    return AnsiBytesToText(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string TextToAnsiBytes(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        // A surrogate pair is one character outside the code page: one '?', as the platform gives.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            ++i;
            bytes.push_back('?');
            continue;
        }
        bytes.push_back(static_cast<char>(CharToByte(c)));
    }
    return bytes;
}

}  // namespace ferrotag
