/*
 * Small helpers for reader answers and commands, working on UTF-16 text.
 */
#include "words/WordText.h"

#include <string>

namespace ferrotag::words {

std::u16string_view TrimTrailingWhiteSpace(std::u16string_view text) {
    const auto end = text.find_last_not_of(u" \t\r\n\v\f");
    return end == std::u16string_view::npos ? text.substr(0, 0) : text.substr(0, end + 1);
}

bool IsAck(std::u16string_view answer) {
    return TrimTrailingWhiteSpace(answer) == u"ACK";
}

std::u16string DecimalText(int number) {
    // to_string gives only ASCII digits and a minus sign, so widening each char gives the same
    // text.
    const std::string digits = std::to_string(number);
    return {digits.begin(), digits.end()};
}

}  // namespace ferrotag::words
