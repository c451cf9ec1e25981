/*
 * Converts between UTF-8 and UTF-16 with the platform's strict converters, so invalid input in
 * either direction gives no result instead of replacement characters.
 */
#include "link/win/Utf8Text.h"

#include <windows.h>

#include <climits>

namespace ferrotag {

std::optional<std::u16string> Utf8ToText(std::string_view utf8) {
    // Empty input is valid and gives empty text; the platform would report a count of zero for it,
    // which is read below as failure.
    if (utf8.empty()) {
        return std::u16string();
    }
    if (utf8.size() > INT_MAX) {
        return std::nullopt;
    }
    const int size = static_cast<int>(utf8.size());
    // This measuring pass fails with a count of zero when MB_ERR_INVALID_CHARS finds broken UTF-8.
    const int count =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (count <= 0) {
        return std::nullopt;
    }
    std::u16string text(static_cast<std::size_t>(count), u'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size,
                          reinterpret_cast<wchar_t*>(text.data()), count);
    return text;
}

std::optional<std::string> TextToUtf8(std::u16string_view text) {
    if (text.empty()) {
        return std::string();
    }
    if (text.size() > INT_MAX) {
        return std::nullopt;
    }
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int size = static_cast<int>(text.size());
    // WC_ERR_INVALID_CHARS makes an unpaired surrogate fail this measuring call, so the filling
    // call runs only on valid text.
    const int count = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, size, nullptr, 0,
                                            nullptr, nullptr);
    if (count <= 0) {
        return std::nullopt;
    }
    std::string utf8(static_cast<std::size_t>(count), '\0');
    ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, size, utf8.data(), count, nullptr,
                          nullptr);
    return utf8;
}

}  // namespace ferrotag
