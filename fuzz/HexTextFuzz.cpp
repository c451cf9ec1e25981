// The block-1 hex codec: decoding arbitrary text never writes outside the working block and
// follows its rules (too long leaves the block untouched, right alignment, a stop at the first
// character that is no capital digit); eight bytes survive bytes -> digits -> bytes; the read's
// and the write's field conversions always give full-length texts.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "label/BlockCodec.h"
#include "link/AnsiCodePage.h"

using namespace ferrotag;
using fuzz::Require;

namespace {

// Lower-case 'a'..'f' count as non-digits here, matching the codec's rule that decoding stops at
// the first character that is no capital digit.
bool IsCapitalHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

void CheckDecode(std::string_view text) {
    // Filling the block with 0xA5 first lets the checks below see which bytes the decoder wrote,
    // overwrote with zero or left alone.
    std::array<std::uint8_t, kWorkingBlockBytes> block;
    block.fill(0xA5);
    const std::size_t count = HexTextToBytes(text, block);
    // Only the text before the first NUL counts as digits; with no NUL, find gives npos and substr
    // keeps the whole text.
    const std::string_view digits = text.substr(0, text.find('\0'));
    if (digits.size() > 2 * kWorkingBlockBytes) {
        Require(count == 0, "too many digits decode nothing");
        Require(std::all_of(block.begin(), block.end(), [](auto b) { return b == 0xA5; }),
                "too many digits leave the block untouched");
        return;
    }
    // This case is reached only when the text is short enough to fit the block.
    if (!std::all_of(digits.begin(), digits.end(), IsCapitalHexDigit)) {
        Require(count == 0, "a character that is no capital digit gives 0");
        return;
    }
    // An odd digit count rounds up: five digits give three bytes.
    Require(count == (digits.size() + 1) / 2, "every pair of digits makes a byte");
    // Right alignment puts the odd digit alone in the first byte, so "ABC" is compared as "0ABC",
    // which is the bytes 0x0A and 0xBC.
    const std::string padded = (digits.size() % 2 != 0 ? "0" : "") + std::string(digits);
    std::string again;
    // Re-encodes each byte by putting it first in a zeroed eight-byte block and keeping only the
    // first two digits BytesToHexText gives.
    for (std::size_t i = 0; i < count; ++i) {
        std::array<std::uint8_t, kBlockBytes> eight{};
        eight[0] = block[i];
        again += BytesToHexText(eight).substr(0, 2);
    }
    Require(again == padded, "decoded bytes are the digits aligned to the right");
    // The decoder must zero every byte after the decoded ones, so none of the 0xA5 filler may
    // survive there.
    Require(std::all_of(block.begin() + static_cast<std::ptrdiff_t>(count), block.end(),
                        [](auto b) { return b == 0; }),
            "bytes beyond the decoded ones are zero");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    CheckDecode(raw);

    // Only when the input has eight bytes; it uses the first eight of them as the block.
    if (size >= kBlockBytes) {
        std::array<std::uint8_t, kBlockBytes> bytes{};
        std::copy_n(data, kBlockBytes, bytes.begin());
        const std::string hex = BytesToHexText(bytes);
        Require(hex.size() == 2 * kBlockBytes, "sixteen digits for eight bytes");
        // The target is the full working block, so decoding sixteen digits fits with room to
        // spare.
        std::array<std::uint8_t, kWorkingBlockBytes> back{};
        Require(HexTextToBytes(hex, back) == kBlockBytes, "sixteen digits decode to eight bytes");
        Require(std::equal(bytes.begin(), bytes.end(), back.begin()), "bytes round-trip");
    }

    // A second reader over the same input: its first byte, modulo 41, gives the length of a UTF-16
    // text of up to 40 units.
    fuzz::ByteReader reader(data, size);
    const std::u16string text = reader.Text(40);
    const std::u16string label = HexTextToLabelText(text);
    Require(label.size() == kBlockBytes, "the read's label text has eight characters");
    // The label must encode to one code-page byte per character so that the eight bytes can be
    // checked for displayability.
    std::string labelBytes = TextToAnsiBytes(label);
    Require(labelBytes.size() == kBlockBytes, "eight code-page bytes");
    std::array<std::uint8_t, kBlockBytes> shown{};
    std::copy_n(labelBytes.begin(), kBlockBytes, shown.begin());
    auto blanked = shown;
    // If blanking changes none of the eight bytes, every character in the label is one that can be
    // shown.
    BlankUndisplayableBytes(blanked);
    Require(blanked == shown, "the label text holds only displayable characters");

    // Converts the arbitrary text the other way, so any input must still give sixteen capital
    // digits.
    const std::u16string hex = LabelTextToHexText(text);
    Require(hex.size() == 2 * kBlockBytes, "the write's digits are sixteen");
    Require(std::all_of(hex.begin(), hex.end(),
                        [](char16_t c) { return c < 0x80 && IsCapitalHexDigit(char(c)); }),
            "the write's digits are capital hexadecimal digits");
    // A label the read produced goes back to the same digits it came from, once blanked.
    const std::u16string again = HexTextToLabelText(LabelTextToHexText(label));
    Require(again == label, "label text -> digits -> label text is stable");
    return 0;
}
