// Windows variant of link/AnsiCodePage.cpp: the system's ANSI code page, converted by the
// platform with no flags (so its default character and best-fit mapping apply).
#include "link/AnsiCodePage.h"

#include <windows.h>

#include <climits>

namespace ferrotag {

std::u16string AnsiBytesToText(std::span<const std::uint8_t> bytes) {
    // Empty input, and lengths the platform's int count cannot hold, give empty text; a failed
    // conversion below does too.
    if (bytes.empty() || bytes.size() > INT_MAX) {
        return {};
    }
    const auto* in = reinterpret_cast<const char*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    // The first call, with no buffer, only measures: it returns the UTF-16 unit count that the
    // second call fills.
    const int count = ::MultiByteToWideChar(CP_ACP, 0, in, size, nullptr, 0);
    if (count <= 0) {
        return {};
    }
    std::u16string text(static_cast<std::size_t>(count), u'\0');
    ::MultiByteToWideChar(CP_ACP, 0, in, size, reinterpret_cast<wchar_t*>(text.data()), count);
    return text;
}

// Same conversion for a byte string, its chars viewed as unsigned bytes.
std::u16string AnsiBytesToText(std::string_view bytes) {
    return AnsiBytesToText(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string TextToAnsiBytes(std::u16string_view text) {
    if (text.empty() || text.size() > INT_MAX) {
        return {};
    }
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int size = static_cast<int>(text.size());
    // Two passes as in AnsiBytesToText; a count of zero or less means the platform failed, and the
    // caller gets an empty string.
    const int count = ::WideCharToMultiByte(CP_ACP, 0, wide, size, nullptr, 0, nullptr, nullptr);
    if (count <= 0) {
        return {};
    }
    std::string bytes(static_cast<std::size_t>(count), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, wide, size, bytes.data(), count, nullptr, nullptr);
    return bytes;
}

}  // namespace ferrotag
