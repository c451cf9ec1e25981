/*
 * Checks the port messages: FailedToOpenMessage puts the port name after a fixed prefix, even an
 * empty one, and PortNameText decodes UTF-8 but takes each byte as one character when the bytes
 * are not valid UTF-8.
 */
#include "label/PortMessages.h"

#include <gtest/gtest.h>

namespace ferrotag {
namespace {

TEST(PortMessagesTest, FailedToOpenNamesThePort) {
    EXPECT_EQ(FailedToOpenMessage("COM3"), u"Faild to open COM3");
    EXPECT_EQ(FailedToOpenMessage("/dev/ttyUSB0"), u"Faild to open /dev/ttyUSB0");
    EXPECT_EQ(FailedToOpenMessage(""), u"Faild to open ");
}

TEST(PortMessagesTest, PortNamesAreUtf8OrElseTakenByteForByte) {
    EXPECT_EQ(PortNameText("Leser-\xC3\x9C"), u"Leser-\u00dc");
    EXPECT_EQ(PortNameText("\xF0\x9F\x93\xA1"), u"\U0001F4E1");
    EXPECT_EQ(PortNameText("Leser-\xDC"), u"Leser-\u00dc");  // not UTF-8
    EXPECT_EQ(PortNameText("ab\xC3"), u"ab\u00c3");          // cut sequence
}

}  // namespace
}  // namespace ferrotag
