/*
 * Converts between word texts and transponder file bytes. FormatTransponderFile encodes each text
 * and appends the line end. TransponderLineSplitter takes the bytes in pieces of any size through
 * Feed, joins a line's pieces in current_ and closes the line at each LF. Finish must be called at
 * end of file, before Take.
 */
#include "words/TransponderFileFormat.h"

#include "link/AnsiCodePage.h"

namespace ferrotag {
namespace {

// Trims bytes rather than text, so the CR CR of each line end is gone before the code-page
// conversion.
std::string_view TrimTrailingWhiteSpace(std::string_view line) {
    const auto end = line.find_last_not_of(" \t\r\n\v\f");
    return end == std::string_view::npos ? line.substr(0, 0) : line.substr(0, end + 1);
}

}  // namespace

std::string FormatTransponderFile(std::span<const std::u16string> words) {
    std::string bytes;
    for (const auto& word : words) {
        bytes += TextToAnsiBytes(word);
        bytes += kTransponderLineEnd;
    }
    return bytes;
}

void TransponderLineSplitter::Feed(std::string_view bytes) {
    while (!bytes.empty() && !Full()) {
        const auto end = bytes.find('\n');
        Append(bytes.substr(0, end));
        if (end == std::string_view::npos) {
            return;
        }
        EndLine();
        bytes.remove_prefix(end + 1);
    }
}

void TransponderLineSplitter::Finish() {
    if (started_ && !Full()) {
        EndLine();
    }
}

void TransponderLineSplitter::Append(std::string_view part) {
    // Set even for an overlong line, so one without a final LF still ends as an empty entry.
    started_ = started_ || !part.empty();
    if (tooLong_) {
        return;
    }
    if (current_.size() + part.size() > kMaxTransponderLineBytes) {
        tooLong_ = true;
        current_.clear();
        return;
    }
    current_.append(part);
}

void TransponderLineSplitter::EndLine() {
    if (tooLong_) {
        lines_.emplace_back();
    } else {
        lines_.emplace_back(AnsiBytesToText(TrimTrailingWhiteSpace(current_)));
    }
    current_.clear();
    tooLong_ = false;
    started_ = false;
}

}  // namespace ferrotag
