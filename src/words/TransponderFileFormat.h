#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "words/TransponderFile.h"

namespace ferrotag {

// Splits the bytes of a transponder file, read in pieces, into its first lines: a line ends at
// LF, loses trailing white space (a CR before the LF included) and keeps at most
// kMaxTransponderLineBytes; a longer line is kept as nothing, since it holds no word text.
class TransponderLineSplitter {
  public:
    bool Full() const { return lines_.size() >= kTransponderLineCount; }
    void Feed(std::string_view bytes);
    // At the end of the file an unfinished line still counts.
    void Finish();
    std::vector<std::optional<std::u16string>> Take() { return std::move(lines_); }

  private:
    void Append(std::string_view part);
    void EndLine();

    std::vector<std::optional<std::u16string>> lines_;
    std::string current_;
    bool tooLong_ = false;
    bool started_ = false;
};

}  // namespace ferrotag
