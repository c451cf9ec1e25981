// The received text is kept to a bounded tail: a reader that streams for hours neither fills
// the memory nor makes the terminal's refresh slower; the newest lines stay whole and the
// terminal's typed-text rule keeps working on the cut text.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "link/PosixPort.h"
#include "link/ReceivedTextTail.h"
#include "link/SerialLink.h"
#include "link/Terminal.h"
#include "support/FakeTerminalView.h"
#include "support/PtyPair.h"

namespace ferrotag {
namespace {

using namespace std::chrono_literals;

struct TailCase {
    const char* name;
    std::u16string text;
    std::u16string part;
    std::size_t limit;
    std::u16string expected;
};

class ReceivedTextTailTest : public ::testing::TestWithParam<TailCase> {};

TEST_P(ReceivedTextTailTest, KeepsTheNewestPart) {
    const TailCase& c = GetParam();
    std::u16string text = c.text;
    AppendKeepingTail(text, c.part, c.limit);
    EXPECT_EQ(text, c.expected);
}

// Limit 16 keeps at most 12 characters after a cut.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceivedTextTailTest,
    ::testing::Values(
        TailCase{"WithinTheLimitNothingIsDropped", u"AB\r\n", u"CD\r\n", 16, u"AB\r\nCD\r\n"},
        TailCase{"ExactlyAtTheLimitNothingIsDropped", u"0123456789\r\n", u"AB\r\n", 16,
                 u"0123456789\r\nAB\r\n"},
        TailCase{"OldestWholeLinesGo", u"L1\r\nL2\r\nL3\r\nL4\r\n", u"L5\r\n", 16,
                 u"L3\r\nL4\r\nL5\r\n"},
        TailCase{"CutAtTheFirstLineStartPastTheMargin", u"AAAAAAA\r\nBBBB\r\n", u"CCC\r\n", 16,
                 u"BBBB\r\nCCC\r\n"},
        TailCase{"NoLineStartCutsAtTheMargin", u"ABCDEFGHIJKLMNOP", u"Q", 16, u"FGHIJKLMNOPQ"},
        TailCase{"TheNewLineIsNeverCutForALineStart", u"ABCDEFGHIJKLMN", u"OK\r\n", 16,
                 u"GHIJKLMNOK\r\n"},
        TailCase{"ASurrogatePairIsNotSplit", u"ABCD\U0001F600FGHIJKLX", u"MNO", 16,
                 u"FGHIJKLXMNO"}),
    [](const auto& info) { return std::string(info.param.name); });

using test::FakeTerminalView;

class ReceivedTextTest : public ::testing::Test {
  protected:
    ReceivedTextTest() { EXPECT_TRUE(link.OpenComPort(pty.SlavePath())); }

    static std::string NumberedLine(int n) {
        char line[16];
        std::snprintf(line, sizeof line, "N%06d", n);
        return line;
    }

    // Sends lines first..last and waits until the last one is in the received text.
    void Stream(int first, int last) {
        std::string bytes;
        for (int n = first; n <= last; ++n) {
            bytes += NumberedLine(n) + "\r";
        }
        pty.Write(bytes);
        const std::u16string end = Text(NumberedLine(last) + "\r\n");
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!link.ReceivedText().ends_with(end) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(2ms);
        }
        ASSERT_TRUE(link.ReceivedText().ends_with(end));
    }

    static std::u16string Text(const std::string& ascii) {
        return std::u16string(ascii.begin(), ascii.end());
    }

    test::PtyPair pty;
    SerialLink link{OpenPosixPort, {}};
};

TEST_F(ReceivedTextTest, LongStreamKeepsABoundedTailOfWholeLines) {
    const int lines = static_cast<int>(3 * kReceivedTextLimit / 9);  // three times the bound
    Stream(0, lines - 1);
    const std::u16string text = link.ReceivedText();
    EXPECT_LE(text.size(), kReceivedTextLimit);
    EXPECT_GE(text.size(), kReceivedTextLimit / 2) << "the tail is not cut short";
    ASSERT_EQ(text.size() % 9, 0u) << "whole lines only";
    for (std::size_t at = 0; at < text.size(); at += 9) {
        ASSERT_EQ(text[at], u'N');
        ASSERT_EQ(text.substr(at + 7, 2), u"\r\n");
    }
    // The lines kept are the newest, in order, none missing.
    const int firstKept = std::stoi(std::string(text.begin() + 1, text.begin() + 7));
    EXPECT_EQ(firstKept + static_cast<int>(text.size() / 9), lines);
}

TEST_F(ReceivedTextTest, TypedTextGoesOutAloneAfterTheTextWasCut) {
    Terminal terminal;
    FakeTerminalView view;
    int next = 0;
    // Several cuts, each followed by the window's refresh and one typed character.
    for (int round = 0; round < 4; ++round) {
        const int count = static_cast<int>(kReceivedTextLimit / 9);
        Stream(next, next + count - 1);
        next += count;
        view.Refresh(link);
        view.Edit(terminal, link, view.output + u'x');  // the operator types at the end
        EXPECT_EQ(pty.Read(1), "x");
        EXPECT_EQ(pty.Drain(20ms), "") << "only the typed character goes out";
        EXPECT_EQ(link.ReceivedText(), view.output);
    }
}

// The oldest lines are dropped while the refresh of the newest is still queued, and the
// operator types meanwhile: only the typed character goes out, and no received line is lost.
TEST_F(ReceivedTextTest, TypedTextGoesOutAloneWhenTheTextIsCutBeforeItsRefresh) {
    Terminal terminal;
    FakeTerminalView view;
    const int count = static_cast<int>(kReceivedTextLimit / 9) - 10;
    Stream(0, count - 1);
    view.Refresh(link);
    Stream(count, 2 * count - 1);  // the text is cut; the edit still shows the earlier lines

    view.Edit(terminal, link, view.output + u'x');
    EXPECT_EQ(pty.Read(1), "x");
    EXPECT_EQ(pty.Drain(20ms), "") << "only the typed character goes out";

    const std::u16string text = link.ReceivedText();
    EXPECT_TRUE(text.starts_with(view.output)) << "what the edit shows stays as it is";
    EXPECT_TRUE(text.ends_with(Text(NumberedLine(2 * count - 1) + "\r\n")));
    // After the typed character, the lines that came in meanwhile follow in order, none missing.
    const std::u16string later = text.substr(view.output.size());
    ASSERT_EQ(later.size() % 9, 0u);
    const int firstLater = std::stoi(std::string(later.begin() + 1, later.begin() + 7));
    EXPECT_EQ(firstLater + static_cast<int>(later.size() / 9), 2 * count);
}

}  // namespace
}  // namespace ferrotag
