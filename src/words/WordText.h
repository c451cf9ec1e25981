#pragma once

#include <string>
#include <string_view>

namespace ferrotag::words {

// Without trailing space, tab, CR, LF, vertical tab and form feed; leading ones stay.
std::u16string_view TrimTrailingWhiteSpace(std::u16string_view text);

// A reader's confirmation: exactly "ACK" once trailing white space is removed.
bool IsAck(std::u16string_view answer);

// A number in decimal, as the reader commands carry it.
std::u16string DecimalText(int number);

}  // namespace ferrotag::words
