/*
 * Collects bytes into a fixed buffer until a CR, then appends CR LF and records the completed
 * length.
 */
#include "link/LineAssembler.h"

#include <algorithm>

namespace ferrotag {

bool LineAssembler::Take(std::uint8_t byte) {
    if (byte == '\r') {
        // At the limit length_ is 127, so CR and LF land at 127 and 128, the buffer's last two
        // slots.
        line_[length_] = '\r';
        line_[length_ + 1] = '\n';
        completedLength_ = length_ + 2;
        length_ = 0;
        return true;
    }
    if (length_ < kMaxLineBytes) {
        line_[length_++] = byte;
    }
    return false;
}

std::span<const std::uint8_t> LineAssembler::CompletedLine() const {
    return std::span(line_).first(completedLength_);
}

std::span<const std::uint8_t> LineAssembler::TextPart() const {
    const auto line = CompletedLine();
    const auto nul = std::find(line.begin(), line.end(), std::uint8_t{0});
    return line.first(static_cast<std::size_t>(nul - line.begin()));
}

}  // namespace ferrotag
