#pragma once

#include <string_view>

// Texts that several operations compare with or show. Comparisons with them are exact,
// whole-string and case-sensitive.
namespace ferrotag {

inline constexpr std::u16string_view g_strUnread = u"XXXXXXXX";  // no value, or no tag
inline constexpr std::u16string_view g_strNoRead = u"No Read";
inline constexpr std::u16string_view g_strZeroWord = u"00000000";
inline constexpr std::u16string_view g_strNak = u"NAK";
inline constexpr std::u16string_view g_strEmpty = u"";
inline constexpr std::u16string_view g_strUnderscores = u"________________";  // blank hex field

}  // namespace ferrotag
