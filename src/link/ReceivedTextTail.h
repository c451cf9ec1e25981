#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ferrotag {

// The received text the terminal shows is kept to a bounded tail, so that a reader that talks
// for hours neither fills the memory nor makes each refresh of the terminal slower than the
// lines come in: 32 Ki characters (64 KiB), some 3,000 lines of a reader.
inline constexpr std::size_t kReceivedTextLimit = 32 * 1024;

// Appends `part`. When the text then holds more than `limit` characters, its front is dropped
// so that at most three quarters of `limit` remain (the margin makes the cut rare): up to the
// first line start (after a LF) from there on that keeps `part` whole, else exactly there,
// without splitting a surrogate pair.
void AppendKeepingTail(std::u16string& text, std::u16string_view part,
                       std::size_t limit = kReceivedTextLimit);

}  // namespace ferrotag
