#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ferrotag {

// Conversions between block 1's eight bytes, their sixteen hexadecimal digits and their eight
// characters. Bytes and characters meet through the fixed code page of link/AnsiCodePage.h.

inline constexpr std::size_t kBlockBytes = 8;
// The read decodes into a block twice the size, so an over-long digit run cannot overflow it.
inline constexpr std::size_t kWorkingBlockBytes = 16;

// Decodes capital hexadecimal digits (a byte string; a zero byte ends it early) into the block,
// aligned to the right: with an odd count the first digit makes a byte of its own. Returns the
// number of bytes completed. More than 32 digits: 0, and the block is left untouched. Otherwise
// the block is zeroed first, and a character that is no capital digit stops the decoding with
// 0, keeping what was decoded up to there.
std::size_t HexTextToBytes(std::string_view text,
                           std::span<std::uint8_t, kWorkingBlockBytes> block);

// Replaces every byte that has no visible character in the code page (controls, the unassigned
// positions, no-break space, 0xFF) by a space, so the block converts to exactly eight characters.
void BlankUndisplayableBytes(std::span<std::uint8_t, kBlockBytes> block);

// Sixteen capital hexadecimal digits, high nibble first.
std::string BytesToHexText(std::span<const std::uint8_t, kBlockBytes> bytes);

// The read's path from the answer's digits to the text field: decode into a zeroed working
// block, blank the first eight bytes, convert them to eight characters.
std::u16string HexTextToLabelText(std::u16string_view hexText);

// The write's path from the text field to digits: the text's first eight code-page bytes as
// sixteen digits (a shorter conversion is zero-filled).
std::u16string LabelTextToHexText(std::u16string_view labelText);

}  // namespace ferrotag
