// The fixed code page: every byte round-trips through text, one character per byte; text goes
// to one byte per character (a surrogate pair is one character), and what it became is stable.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "FuzzCheck.h"
#include "link/AnsiCodePage.h"

using namespace ferrotag;
using fuzz::Require;

namespace {

// Counts characters as the encoder should see them: a high surrogate directly followed by a low
// one is one character, and any lone surrogate counts as one on its own. For example {0xD83D,
// 0xDE00, 0x41} gives 2.
std::size_t CharacterCount(std::u16string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i, ++count) {
        if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() &&
            text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Steps over the low half, so the loop's own ++count counts the pair only once.
            ++i;
        }
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const std::u16string text = AnsiBytesToText(bytes);
    // Each raw byte must decode to exactly one UTF-16 unit, whatever its value.
    Require(text.size() == size, "one character per byte");
    const std::string back = TextToAnsiBytes(text);
    Require(back == std::string(reinterpret_cast<const char*>(data), size), "bytes round-trip");
    // The string_view overload must give the same text as the span overload used above.
    Require(AnsiBytesToText(std::string_view(back)) == text, "both overloads agree");

    // Reads the input as little-endian 16-bit units and drops an odd last byte, so {0x41, 0x00,
    // 0x3D} gives the single unit 0x0041.
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    const std::string encoded = TextToAnsiBytes(units);
    Require(encoded.size() == CharacterCount(units), "one byte per character");
    const std::u16string decoded = AnsiBytesToText(std::string_view(encoded));
    // Encoding the decoded text again must give the same bytes, so each '?' or kept character
    // stays as it is.
    Require(TextToAnsiBytes(decoded) == encoded, "what the text became is stable");
    // Each character either survives or became '?'.
    std::size_t at = 0;
    // `at` moves one step per character in decoded, while `i` can jump two units for a pair.
    for (std::size_t i = 0; i < units.size(); ++i, ++at) {
        const bool pair = units[i] >= 0xD800 && units[i] <= 0xDBFF && i + 1 < units.size() &&
                          units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
        if (pair) {
            ++i;
            Require(decoded[at] == u'?', "a character outside the plane becomes '?'");
        } else {
            Require(decoded[at] == units[i] || decoded[at] == u'?',
                    "a character is kept or becomes '?'");
        }
    }
    return 0;
}
