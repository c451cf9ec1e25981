/*
 * Checks the conversion between single code-page bytes and UTF-16 text in both directions. Every
 * byte maps to one character and back, chosen bytes map to fixed characters, and characters with
 * no byte become a question mark.
 */
#include <gtest/gtest.h>

#include "link/AnsiCodePage.h"

namespace ferrotag {
namespace {

TEST(AnsiCodePage, EveryByteRoundTripsThroughText) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    const std::u16string text = AnsiBytesToText(all);
    ASSERT_EQ(text.size(), 256u);
    EXPECT_EQ(TextToAnsiBytes(text), all);
}

TEST(AnsiCodePage, MapsTheDifferingRangeAndUnassignedPositions) {
    struct Case {
        std::uint8_t byte;
        char16_t ch;
    };
    // Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D are expected to map to the character of the same
    // number. NUL is included, so both conversions must keep a NUL inside the string.
    const Case cases[] = {
        {0x41, u'A'},      {0x80, u'\u20AC'}, {0x81, u'\u0081'}, {0x8D, u'\u008D'},
        {0x8F, u'\u008F'}, {0x90, u'\u0090'}, {0x9D, u'\u009D'}, {0x9F, u'\u0178'},
        {0xA0, u'\u00A0'}, {0xFC, u'\u00FC'}, {0x00, u'\0'},     {0x92, u'\u2019'},
    };
    for (const auto& c : cases) {
        const std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(AnsiBytesToText(byte), std::u16string(1, c.ch)) << int(c.byte);
        EXPECT_EQ(TextToAnsiBytes(std::u16string(1, c.ch)), byte) << int(c.byte);
    }
}

TEST(AnsiCodePage, UnrepresentableCharactersBecomeQuestionMarks) {
    EXPECT_EQ(TextToAnsiBytes(u"\u4E2D"), "?");
#ifndef _WIN32  // Windows' converter maps some characters to a near one (tests/win)
    EXPECT_EQ(TextToAnsiBytes(u"a\u0141b"), "a?b");
    EXPECT_EQ(TextToAnsiBytes(u"x\U0001F600y"), "x?y");  // a surrogate pair is one character
#endif
    EXPECT_EQ(TextToAnsiBytes(u"\u00FC"), "\xFC");
}

}  // namespace
}  // namespace ferrotag
