/*
 * Checks conversion through the Windows ANSI code page and the decoding of port names. Names that
 * are valid UTF-8 decode as UTF-8, and other bytes map one byte to one character through the code
 * page.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "link/AnsiCodePage.h"
#include "link/PortNames.h"

namespace ferrotag {
namespace {

// The tests run with Windows-1252 as the ANSI code page, as a western Windows has it.
TEST(AnsiCodePageWin, TheSystemCodePageConvertsWithItsOwnFallbacks) {
    ASSERT_EQ(::GetACP(), 1252u);
    EXPECT_EQ(TextToAnsiBytes(u"a\u0141b"), "aLb") << "the platform's near character";
    EXPECT_EQ(TextToAnsiBytes(u"\u4E2D\u20AC"), "?\x80");
    // Each non-zero byte has to come back unchanged after conversion to text and back, so the
    // mapping is one-to-one over the whole code page.
    for (int b = 1; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(TextToAnsiBytes(AnsiBytesToText(byte)), byte) << b;
    }
}

TEST(PortNamesWin, Utf8NamesRoundTripAndOtherBytesGoThroughTheCodePage) {
    EXPECT_EQ(PortNameToText("COM3"), u"COM3");
    EXPECT_EQ(PortNameToText("\xC3\xA9"), u"\u00E9");
    EXPECT_EQ(PortNameToText("\xE9"), u"\u00E9") << "not UTF-8: one byte, one character";
    EXPECT_EQ(PortTextToName(u"\u00E9"), "\xC3\xA9");
    EXPECT_TRUE(IsUtf8PortName("COM\xC3\xA9"));
    EXPECT_FALSE(IsUtf8PortName("COM\xE9"));
}

}  // namespace
}  // namespace ferrotag
