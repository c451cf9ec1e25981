#include "link/Terminal.h"

#include <gtest/gtest.h>

#include "link/PosixPort.h"
#include "support/FakeTerminalView.h"
#include "support/PtyPair.h"

namespace ferrotag {
namespace {

using namespace std::chrono_literals;

using test::FakeTerminalView;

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
    view.Refresh(link);

    view.Edit(terminal, link, u"ACK\r\nx");
    EXPECT_EQ(pty.Read(1), "x");
    EXPECT_EQ(link.ReceivedText(), u"ACK\r\nx");

    view.Edit(terminal, link, u"ACK");  // the user deleted text: nothing goes out, the text follows
    EXPECT_EQ(pty.Drain(30ms), "");
    EXPECT_EQ(link.ReceivedText(), u"ACK");

    view.Edit(terminal, link, u"ACKyz");  // typed after the shorter text: only that goes out
    EXPECT_EQ(pty.Read(2), "yz");
    EXPECT_EQ(link.ReceivedText(), u"ACKyz");
}

// A line can come in after the output was refreshed and before the operator's key is handled
// (its own refresh is still queued). The key must go out, and the line must stay.
TEST_F(TerminalTest, ALineArrivingBeforeTheKeyIsHandledKeepsBoth) {
    ASSERT_TRUE(link.OpenComPort(pty.SlavePath()));
    pty.Write("ACK\r");
    ASSERT_TRUE(link.WaitAnswer(2s, 255));
    view.Refresh(link);

    link.ClearLineEvent();
    pty.Write("OK\r");
    ASSERT_TRUE(link.WaitAnswer(2s, 255));
    view.Edit(terminal, link, u"ACK\r\nx");

    EXPECT_EQ(pty.Read(1), "x");
    EXPECT_EQ(pty.Drain(30ms), "");
    EXPECT_EQ(link.ReceivedText(), u"ACK\r\nxOK\r\n");
    view.Refresh(link);  // the queued refresh shows the line after what was typed
    EXPECT_EQ(view.output, u"ACK\r\nxOK\r\n");
}

}  // namespace
}  // namespace ferrotag
