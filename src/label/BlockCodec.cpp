/*
 * Converts block 1 between eight bytes, sixteen capital hexadecimal digits and eight characters.
 * The read path turns text into code-page bytes, decodes its digits into a zeroed sixteen-byte
 * working block, blanks the undisplayable bytes among the first eight and converts those back to
 * characters. The write path takes the text's first eight code-page bytes, zero-filled when fewer,
 * and prints them as digits.
 */
#include "label/BlockCodec.h"

#include <algorithm>
#include <cstring>

#include "link/AnsiCodePage.h"

namespace ferrotag {
namespace {

// Searched byte by byte; bytes below 0x20 are caught separately.
constexpr std::array<std::uint8_t, 12> kUndisplayableHighBytes = {
    0x7F, 0x80, 0x81, 0x88, 0x8D, 0x8F, 0x90, 0x98, 0x99, 0x9D, 0xA0, 0xFF};

// Indexed by a nibble, 0 to 15.
constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

std::size_t HexTextToBytes(std::string_view text,
                           std::span<std::uint8_t, kWorkingBlockBytes> block) {
    // A zero byte ends the digits, whatever follows it.
    text = text.substr(0, text.find('\0'));
    const std::size_t n = text.size();
    // Returns before the fill, so the block keeps its old bytes.
    if (n > 2 * kWorkingBlockBytes) {
        return 0;
    }
    std::fill(block.begin(), block.end(), std::uint8_t{0});
    std::size_t k = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        unsigned v = 0;
        if (c >= '0' && c <= '9') {
            v = static_cast<unsigned>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            v = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return 0;
        }
        // Trace of "ABC" (odd): A completes byte 0 as 0A, then B and C build byte 1 as BC,
        // returning 2. With "ABCD" (even), bytes are AB and CD.
        block[k] = static_cast<std::uint8_t>(block[k] * 16 + v);
        // Counting parity against the length aligns the digits to the right.
        if ((i % 2) != (n % 2)) {
            ++k;
        }
    }
    // At most 16, since at most 32 digits pass.
    return k;
}

void BlankUndisplayableBytes(std::span<std::uint8_t, kBlockBytes> block) {
    for (std::uint8_t& b : block) {
        if (b < 0x20 || std::find(kUndisplayableHighBytes.begin(), kUndisplayableHighBytes.end(),
                                  b) != kUndisplayableHighBytes.end()) {
            b = ' ';
        }
    }
}

std::string BytesToHexText(std::span<const std::uint8_t, kBlockBytes> bytes) {
    std::string text;
    text.reserve(2 * kBlockBytes);
    for (std::uint8_t b : bytes) {
        text.push_back(kHexDigits[b >> 4]);
        text.push_back(kHexDigits[b & 0x0F]);
    }
    return text;
}

std::u16string HexTextToLabelText(std::u16string_view hexText) {
    // How many bytes were decoded does not matter: what stopped the decoding stays zero and
    // shows as spaces.
    std::array<std::uint8_t, kWorkingBlockBytes> block{};
    HexTextToBytes(TextToAnsiBytes(hexText), block);
    // Bytes 8 to 15 of the working block are never shown.
    std::span<std::uint8_t, kBlockBytes> shown(block.data(), kBlockBytes);
    BlankUndisplayableBytes(shown);
    return AnsiBytesToText(std::span<const std::uint8_t>(shown));
}

std::u16string LabelTextToHexText(std::u16string_view labelText) {
    const std::string bytes = TextToAnsiBytes(labelText);
    std::array<std::uint8_t, kBlockBytes> block{};
    // At most eight bytes are copied; "AB" gives 4142000000000000.
    std::memcpy(block.data(), bytes.data(), std::min(bytes.size(), block.size()));
    return AnsiBytesToText(BytesToHexText(block));
}

}  // namespace ferrotag
