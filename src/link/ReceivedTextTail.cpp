/*
 * Bounds the received text by dropping its front after each append, preferring a cut at a line
 * start.
 */
#include "link/ReceivedTextTail.h"

namespace ferrotag {
namespace {

bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

void AppendKeepingTail(std::u16string& text, std::u16string_view part, std::size_t limit) {
    text += part;
    if (text.size() <= limit) {
        return;
    }
    // With limit 32768, keep is 24576; a text of 32800 gives cut 8224. The LF search starts one
    // earlier, so a LF right before the cut keeps the cut there.
    const std::size_t keep = limit - limit / 4;
    std::size_t cut = text.size() - keep;
    const std::size_t partStart = text.size() - part.size();
    const std::size_t lineEnd = cut > 0 ? text.find(u'\n', cut - 1) : std::u16string::npos;
    if (lineEnd != std::u16string::npos && lineEnd < partStart) {
        cut = lineEnd + 1;
    } else if (cut < text.size() && IsLowSurrogate(text[cut])) {
        ++cut;
    }
    text.erase(0, cut);
}

}  // namespace ferrotag
