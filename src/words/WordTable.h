#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "app/ControlIds.h"

namespace ferrotag::words {

// The sixteen 32-bit words of an EM4305 transponder and the rows of the word panel.
inline constexpr int kWordCount = 16;
inline constexpr int kUidWord = 1;
inline constexpr int kPasswordWord = 2;
inline constexpr int kProtectionWord1 = 14;
inline constexpr int kProtectionWord2 = 15;
// Characters of a word text; a field shows '_' for each empty position.
inline constexpr std::size_t kWordTextLength = 8;

// Label of each row, shown beside its number.
inline constexpr std::array<std::u16string_view, kWordCount> kWordLabels{
    u"Chip/Custom", u"UID",       u"Password",     u"User Free",    u"Configuration", u"User Free",
    u"User Free",   u"User Free", u"User Free",    u"User Free",    u"User Free",     u"User Free",
    u"User Free",   u"User Free", u"Protection 1", u"Protection 2",
};

constexpr int DataFieldId(int word) {
    return id::kWordData0 + word;
}
constexpr int ResultFieldId(int word) {
    return id::kWordResult0 + word;
}

constexpr bool IsDataField(int control) {
    return control >= id::kWordData0 && control < id::kWordData0 + kWordCount;
}
constexpr bool IsResultField(int control) {
    return control >= id::kWordResult0 && control < id::kWordResult0 + kWordCount;
}
constexpr bool IsProtectionWord(int word) {
    return word == kProtectionWord1 || word == kProtectionWord2;
}

}  // namespace ferrotag::words
