#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ferrotag {

// The transponder data file: one word text per line, line i holding word i, each line ended by
// CR CR LF as the program writes it.
inline constexpr std::string_view kTransponderLineEnd = "\r\r\n";
inline constexpr std::size_t kTransponderLineCount = 16;

// Bounds of a load, so that a file that is no transponder file fails quickly: a line longer
// than this is refused without being kept, and no more than this is read of a file in all.
inline constexpr std::size_t kMaxTransponderLineBytes = 256;
inline constexpr std::size_t kMaxTransponderReadBytes = 1 << 20;

// The file's bytes for these word texts: each followed by the line end.
std::string FormatTransponderFile(std::span<const std::u16string> words);

// Writes the file under a temporary name beside `path`, syncs it and only then renames it over
// `path`, so a failure at any step leaves an earlier file as it was and no partial file behind.
// An existing file that may not be written is not replaced. False on any failure.
bool SaveTransponderFile(const std::filesystem::path& path, std::span<const std::u16string> words);

// The first lines of a file, at most kTransponderLineCount, each without its line end and
// trailing white space (leading white space stays). A line ends at LF; a last line without LF
// counts too. A line longer than kMaxTransponderLineBytes is not kept: it holds no word text.
// Fewer lines than kTransponderLineCount when the file ends or the read bound is reached first.
struct TransponderFileLines {
    std::vector<std::optional<std::u16string>> lines;
};

// Nothing when the file cannot be opened or is not a regular file.
std::optional<TransponderFileLines> LoadTransponderFile(const std::filesystem::path& path);

}  // namespace ferrotag
