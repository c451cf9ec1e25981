/*
 * Runs SerialLink and the label operations against a real Windows COM port, skipping each test
 * when no port is configured. SetUp opens the port and checks that the receive thread runs.
 * Exchange writes one command and waits up to two seconds for an answer cut to a given width. The
 * tests time RDX round trips and then reopen the port, check how answers are cut, and write a
 * label and read it back through a fake dialog view.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/ControlIds.h"
#include "label/LabelFields.h"
#include "label/LabelOperations.h"
#include "link/SerialLink.h"
#include "link/win/WinPort.h"
#include "support/FakeDialogView.h"
#include "win/TestComPort.h"

namespace ferrotag {
namespace {

using namespace std::chrono_literals;

// The receive thread and the transaction over the Windows port, against the reader simulator
// behind the COM port (an HDX transponder 'T W ...' in its field, no EM4305).
class ComPortLinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        port_ = test::TestComPort();
        if (port_.empty()) {
            GTEST_SKIP() << "FERROTAG_TEST_COM_PORT names no port with a reader";
        }
        ASSERT_TRUE(link.OpenComPort(port_)) << port_;
        ASSERT_TRUE(link.IsReceiving());
    }

    std::optional<std::u16string> Exchange(std::u16string_view command, std::size_t width) {
        // Clearing first makes WaitAnswer wait for a line that follows this command, not one left
        // over from an earlier exchange.
        link.ClearLineEvent();
        EXPECT_EQ(link.WriteCommand(command), 0);
        return link.WaitAnswer(2s, width);
    }

    std::string port_;
    SerialLink link{OpenWinPort, {}};
};

// An RDX answer is 'T W ' followed by the 16 hex digits of the block, 20 characters in all.
bool IsRdxAnswer(const std::u16string& answer) {
    return answer.size() == 20 && answer.starts_with(u"T W ") &&
           std::all_of(answer.begin() + 4, answer.end(), [](char16_t c) {
               return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
           });
}

TEST_F(ComPortLinkTest, RdxRoundTripsThroughTheReceiveThread) {
    constexpr int kRounds = 40;
    std::vector<double> millis;
    for (int i = 0; i < kRounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const auto answer = Exchange(u"RDX 1\r", LabelOperations::kReadAnswerWidth);
        const auto took = std::chrono::steady_clock::now() - start;
        ASSERT_TRUE(answer.has_value()) << "round " << i;
        ASSERT_TRUE(IsRdxAnswer(*answer)) << "round " << i;
        millis.push_back(std::chrono::duration<double, std::milli>(took).count());
    }
    std::sort(millis.begin(), millis.end());
    // With 40 sorted times, index 20 picks the upper of the two middle values.
    const double median = millis[millis.size() / 2];
    std::printf("RDX 1 round trip over %s: median %.2f ms, fastest %.2f ms, slowest %.2f ms (%d)\n",
                port_.c_str(), median, millis.front(), millis.back(), kRounds);
    // Stored in whole microseconds, so the median appears in the test report as an integer
    // property.
    RecordProperty("rdx_round_trip_median_us", static_cast<int>(median * 1000));

    // After the last answer the received text ends with a complete line.
    EXPECT_TRUE(link.ReceivedText().ends_with(u"\r\n"));
    ASSERT_TRUE(link.CloseComPort());
    // Reopening has to succeed, which shows the close released the port; the next exchange then
    // needs a new receive thread.
    ASSERT_TRUE(link.OpenComPort(port_)) << "the port was let go";
    const auto again = Exchange(u"RDX 1\r", LabelOperations::kReadAnswerWidth);
    EXPECT_TRUE(again && IsRdxAnswer(*again)) << "a fresh receive thread after reopening";
}

TEST_F(ComPortLinkTest, AnswersAreCutToTheWidthAndKeepTheirLineEnd) {
    struct Case {
        std::u16string_view command;
        std::size_t width;
        std::u16string_view answer;
    };
    // Each answer is compared after cutting to width: with width 8, OK CR LF fits whole, but a
    // line of exactly eight characters loses its line end.
    const Case cases[] = {
        {u"TS 0\r", 8, u"OK\r\n"},     // short line: CR LF come with it
        {u"TS 0\r", 1, u"O"},          // cut
        {u"GT\r", 8, u"XXXXXXXX"},     // exactly the width: no line end
        {u"rdx 1\r", 20, u"NAK\r\n"},  // malformed
        {u"\r", 8, u"NAK\r\n"},        // a bare CR is a command line too
    };
    for (const auto& c : cases) {
        const auto answer = Exchange(c.command, c.width);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, c.answer);
    }
    link.ClearLineEvent();
    // With nothing sent, a 50 ms wait finds no line and returns nullopt.
    EXPECT_EQ(link.WaitAnswer(50ms, 8), std::nullopt) << "nothing sent, nothing answered";
}

TEST_F(ComPortLinkTest, LabelWriteAndReadBack) {
    test::FakeDialogView view;
    LabelFields fields;
    // The hook forwards field edits to LabelFields, as the dialog's change notifications do.
    view.SetFieldChangeHook([&](int fieldId) { fields.OnFieldChanged(fieldId, view); });
    fields.Arm();
    LabelOperations ops{view, link, fields, LabelTimeouts{2s, 2s}};

    view.SetChecked(id::kTi, true);  // a TI transponder takes WD
    view.SetFieldText(id::kHexField, u"4142434445464748");
    ops.OnWriteLabel();
    ASSERT_TRUE(view.errors.empty());
    // A write without error leaves the label state at 1.
    EXPECT_EQ(fields.m_nLabelState, 1);

    ops.OnReadLabel();
    ASSERT_TRUE(view.errors.empty());
    EXPECT_EQ(view.FieldText(id::kAsciiField), u"ABCDEFGH");
    EXPECT_TRUE(view.IsChecked(id::kTi));
    EXPECT_TRUE(view.IsChecked(id::kReadWrite));
    EXPECT_TRUE(view.IsPictureShown(id::kReadMark));

    // Worked example: typing x and é at position 6 replaces the last two characters, giving
    // ABCDEFxé; in Windows-1252, x is 0x78 and é is 0xE9, so the read-back hex ends in 78E9.
    ASSERT_TRUE(view.Type(id::kAsciiField, u"x\u00E9", 6));  // é through the code page
    ops.OnWriteLabel();
    EXPECT_EQ(fields.m_nLabelState, 1);
    ops.OnReadLabel();
    EXPECT_EQ(view.FieldText(id::kHexField), u"41424344454678E9");
    EXPECT_EQ(view.FieldText(id::kAsciiField), u"ABCDEFx\u00E9");

    // The last write puts the block back to 4142434445464748.
    view.SetFieldText(id::kHexField, u"4142434445464748");
    ops.OnWriteLabel();
    EXPECT_TRUE(view.errors.empty());
}

}  // namespace
}  // namespace ferrotag
