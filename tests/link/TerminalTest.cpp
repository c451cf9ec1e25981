#include "link/Terminal.h"

#include <gtest/gtest.h>

#include "link/PosixPort.h"
#include "support/PtyPair.h"

namespace ferrotag {
namespace {

using namespace std::chrono_literals;

class FakeTerminalView : public TerminalView {
  public:
    std::u16string CommandLineText() const override { return command; }
    void SelectCommandLineAndFocus() override { ++focused; }
    std::u16string OutputText() const override { return output; }

    std::u16string command;
    std::u16string output;
    int focused = 0;
};

class TerminalTest : public ::testing::Test {
  protected:
    test::PtyPair pty;
    SerialLink link{OpenPosixPort, {}};
    FakeTerminalView view;
    Terminal terminal;
};

TEST_F(TerminalTest, SendWritesTheLineWithCrAndSelectsIt) {
    ASSERT_TRUE(link.OpenComPort(pty.SlavePath()));
    view.command = u"AB";
    terminal.OnBnClickedSend(link, view);
    EXPECT_EQ(pty.Read(3), "AB\r");
    EXPECT_EQ(terminal.m_strSend, u"AB\r");
    EXPECT_EQ(view.focused, 1);

    view.command.clear();  // Enter with an empty command line sends a bare CR
    terminal.OnBnClickedSend(link, view);
    EXPECT_EQ(pty.Read(1), "\r");
}

TEST_F(TerminalTest, SendWithoutPortDoesNothingVisible) {
    view.command = u"AB";
    terminal.OnBnClickedSend(link, view);
    EXPECT_EQ(view.focused, 0);
}

TEST_F(TerminalTest, TypedTextAfterTheReceivedTextGoesOutAsItIs) {
    ASSERT_TRUE(link.OpenComPort(pty.SlavePath()));
    link.SetReceivedText(u"ACK\r\n");

    view.output = u"ACK\r\nx";
    terminal.OnEnChangeEditReceived(link, view);
    EXPECT_EQ(pty.Read(1), "x");
    EXPECT_EQ(link.ReceivedText(), u"ACK\r\nx");

    view.output = u"ACK";  // the user deleted text: nothing goes out, the text follows
    terminal.OnEnChangeEditReceived(link, view);
    EXPECT_EQ(pty.Drain(30ms), "");
    EXPECT_EQ(link.ReceivedText(), u"ACK");

    view.output = link.ReceivedText();  // the program's own refresh sends nothing
    terminal.OnEnChangeEditReceived(link, view);
    EXPECT_EQ(pty.Drain(30ms), "");
}

}  // namespace
}  // namespace ferrotag
