/*
 * Checks BlockCodec's hex and label conversions against tables of cases, one loop per table. The
 * hex-to-bytes tests fill the block with 0xEE first, so a byte the function fails to write stands
 * out against the expected zero-filled block.
 */
#include "label/BlockCodec.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ferrotag {
namespace {

using Block = std::array<std::uint8_t, kWorkingBlockBytes>;

struct HexCase {
    const char* name;
    std::string text;
    // Expected return value; rows that stop at a bad character expect 0 even though bytes were
    // already written.
    std::size_t result;
    std::vector<std::uint8_t> leading;  // the rest of the block is zero
};

const HexCase kHexCases[] = {
    {"eight bytes", "4142434445464748", 8, {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48}},
    {"odd count: first digit alone", "142", 2, {0x01, 0x42}},
    {"single digit", "F", 1, {0x0F}},
    {"empty", "", 0, {}},
    {"bad capital letter keeps what was decoded", "41G2", 0, {0x41}},
    {"small letter keeps what was decoded", "41g2", 0, {0x41}},
    {"stop inside a byte keeps the half digit", "4142G", 0, {0x04, 0x14, 0x02}},
    {"short answer with CR LF", "4142\r\n", 0, {0x41, 0x42}},
    {"zero byte ends the text",
     std::string("4142\0"
                 "43",
                 7),
     2,
     {0x41, 0x42}},
    {"32 digits fill the block", std::string(32, 'F'), 16, std::vector<std::uint8_t>(16, 0xFF)},
    {"31 digits", std::string(31, 'F'), 16,
     [] {
         // Thirty-one digits pair from the right, so the first stands alone as 0x0F and all
         // sixteen bytes are still filled.
         std::vector<std::uint8_t> v(16, 0xFF);
         v[0] = 0x0F;
         return v;
     }()},
};

TEST(BlockCodecTest, HexTextToBytesAlignsRightAndStopsAtABadDigit) {
    for (const HexCase& c : kHexCases) {
        SCOPED_TRACE(c.name);
        Block block;
        block.fill(0xEE);
        EXPECT_EQ(HexTextToBytes(c.text, block), c.result);
        // Bytes past the leading ones are expected to be zero, so the function must clear the rest
        // of the block.
        Block expected{};
        std::copy(c.leading.begin(), c.leading.end(), expected.begin());
        EXPECT_EQ(block, expected);
    }
}

TEST(BlockCodecTest, HexTextToBytesLeavesTheBlockAloneForMoreThan32Digits) {
    Block block;
    block.fill(0xEE);
    const Block before = block;
    // One digit over the limit returns 0 and leaves every byte as it was, unlike the bad-digit
    // rows above.
    EXPECT_EQ(HexTextToBytes(std::string(33, '1'), block), 0u);
    EXPECT_EQ(block, before);
    // Counted before the digits are looked at.
    EXPECT_EQ(HexTextToBytes(std::string(40, 'x'), block), 0u);
    EXPECT_EQ(block, before);
}

TEST(BlockCodecTest, BlankUndisplayableBytes) {
    struct Case {
        std::array<std::uint8_t, 8> in;
        std::array<std::uint8_t, 8> out;
    };
    // Each case blanks eight bytes in place; the expected array says which of them are replaced.
    const Case cases[] = {
        {{0x00, 0x41, 0x7F, 0x80, 0xC4, 0xE9, 0xA0, 0xFF},
         {0x20, 0x41, 0x20, 0x20, 0xC4, 0xE9, 0x20, 0x20}},
        // the code page's five unassigned positions, and its other blanked ones
        {{0x81, 0x8D, 0x8F, 0x90, 0x9D, 0x88, 0x98, 0x99},
         {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20}},
        // neighbours that stay
        {{0x1F, 0x20, 0x7E, 0x82, 0x8E, 0x9F, 0xA1, 0xFE},
         {0x20, 0x20, 0x7E, 0x82, 0x8E, 0x9F, 0xA1, 0xFE}},
    };
    for (const Case& c : cases) {
        auto block = c.in;
        BlankUndisplayableBytes(block);
        EXPECT_EQ(block, c.out);
    }
}

TEST(BlockCodecTest, BytesToHexTextWritesCapitalDigitsHighNibbleFirst) {
    const std::array<std::uint8_t, 8> bytes = {0x00, 0x01, 0x0A, 0x7F, 0x80, 0xAB, 0xFE, 0xFF};
    // Each byte gives two capital digits, so eight bytes give sixteen characters.
    EXPECT_EQ(BytesToHexText(bytes), "00010A7F80ABFEFF");
}

TEST(BlockCodecTest, HexTextToLabelText) {
    struct Case {
        std::u16string_view hex;
        std::u16string_view label;
    };
    // Every expected label is eight characters: short, empty or stopped input is padded with
    // spaces.
    const Case cases[] = {
        {u"4142434445464748", u"ABCDEFGH"},
        {u"0000000000000000", u"        "},
        {u"41420D7F99A0FF43", u"AB     C"},
        {u"415F424344454647", u"A_BCDEFG"},
        {u"4142\r\n", u"AB      "},
        {u"41424344454647ab", u"ABCDEFG "},
        {u"FC80E4", u"\u00fc \u00e4     "},
        {u"E4F", u" O      "},
        {u"", u"        "},
    };
    for (const Case& c : cases) {
        // The hex inputs are ASCII, so copying each char16_t into a char keeps the trace readable.
        SCOPED_TRACE(std::string(c.hex.begin(), c.hex.end()));
        EXPECT_EQ(HexTextToLabelText(c.hex), c.label);
    }
}

TEST(BlockCodecTest, LabelTextToHexText) {
    struct Case {
        std::u16string_view label;
        std::u16string_view hex;
    };
    const Case cases[] = {
        {u"ABCDEFGH", u"4142434445464748"},
        {u"AB 12 cd", u"4142203132206364"},
        {u"\u00fcBCDEFGH", u"FC42434445464748"},
        {u"\u20ac\u4e2dCDEFGH", u"803F434445464748"},  // not in the code page: '?'
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LabelTextToHexText(c.label), c.hex);
    }
}

}  // namespace
}  // namespace ferrotag
