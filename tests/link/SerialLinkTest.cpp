/*
 * Exercises the serial link over a pty. It covers commands written out, CR-ended reader lines
 * framed into answers cut to a caller's width and into a received text ending in CR LF, and the
 * line notice. It also covers the line event that a command clears before it waits, refused
 * settings, reopening, stopping mid-stream and a vanished peer. LineCounter lets a test block
 * until the receive thread has sent a given number of notices. Each test opens the port first; a
 * test that expects an answer clears the line event before it writes, so that only a later line
 * can count.
 */
#include "link/SerialLink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>

#include "link/PosixPort.h"
#include "support/PtyPair.h"

namespace ferrotag {
namespace {

using namespace std::chrono_literals;
using test::PtyPair;

// Counts line notices so a test can wait for the receive thread instead of sleeping.
class LineCounter {
  public:
    // The count changes under the lock so that WaitFor's predicate sees it, and the lock is
    // released before waking, so a woken waiter does not block straight on the mutex.
    void Notify() {
        {
            std::lock_guard lock(mutex_);
            ++count_;
        }
        changed_.notify_all();
    }
    bool WaitFor(int n, std::chrono::milliseconds timeout = 2s) {
        std::unique_lock lock(mutex_);
        // The predicate form copes with spurious wakeups and with notices that came before the
        // wait began. It returns false when the timeout passes first.
        return changed_.wait_for(lock, timeout, [&] { return count_ >= n; });
    }
    int Count() {
        std::lock_guard lock(mutex_);
        return count_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

class SerialLinkTest : public ::testing::Test {
  protected:
    // The callback runs on the link's receive thread and only bumps the counter.
    SerialLinkTest() : link(OpenPosixPort, [this] { lines.Notify(); }) {}

    void Open() {
        ASSERT_TRUE(link.OpenComPort(pty.SlavePath()));
        ASSERT_TRUE(link.IsReceiving());
    }

    PtyPair pty;
    LineCounter lines;
    // Members are destroyed in reverse order, so the link, whose callback touches lines, goes
    // before lines and before the pty it reads.
    SerialLink link;
};

TEST_F(SerialLinkTest, CommandGoesOutByteByByteAndTheAnswerComesBack) {
    Open();
    link.ClearLineEvent();
    ASSERT_EQ(link.WriteCommand(u"RDX 1\r"), 0);
    EXPECT_EQ(pty.Read(6), "RDX 1\r");
    pty.Write("T W 4142434445464748\r");
    // The reply is exactly 20 characters, so a width of 20 keeps those 20 and drops the CR LF,
    // while the received text keeps the whole line.
    const auto answer = link.WaitAnswer(2s, 20);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, u"T W 4142434445464748");
    EXPECT_EQ(link.ReceivedText(), u"T W 4142434445464748\r\n");
}

// One reader line in, what a caller of the given width sees and what the terminal keeps.
struct Framing {
    const char* name;
    std::string wire;
    std::size_t width;
    std::u16string answer;
    std::u16string received;
};

class FramingTest : public SerialLinkTest, public ::testing::WithParamInterface<Framing> {};

TEST_P(FramingTest, LineIsCutAndRecorded) {
    const Framing& f = GetParam();
    Open();
    link.ClearLineEvent();
    pty.Write(f.wire);
    // The test waits for the notice before asking for the answer, so the line has already been
    // framed when WaitAnswer looks.
    ASSERT_TRUE(lines.WaitFor(1));
    const auto answer = link.WaitAnswer(2s, f.width);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, f.answer);
    EXPECT_EQ(link.ReceivedText(), f.received);
}

const std::string kLong(300, 'L');

// Width caps only the answer, never the received text. In the code-page case, byte 0x80 becomes
// U+20AC and 0xFC becomes U+00FC. A NUL leaves only the bytes before it, with no CR LF, in both
// the answer and the received text.
INSTANTIATE_TEST_SUITE_P(
    Lines, FramingTest,
    ::testing::Values(Framing{"Ack", "ACK\r", 8, u"ACK\r\n", u"ACK\r\n"},
                      Framing{"EmptyLine", "\r", 8, u"\r\n", u"\r\n"},
                      Framing{"CutToWidth", "ABCDEFGHIJKL\r", 8, u"ABCDEFGH", u"ABCDEFGHIJKL\r\n"},
                      Framing{"OneByteWidth", "OK\r", 1, u"O", u"OK\r\n"},
                      Framing{"LineFeedIsOrdinary", "\nOK\r", 8, u"\nOK\r\n", u"\nOK\r\n"},
                      Framing{"NulInsideLine", std::string("AB\0CD\r", 6), 8, u"AB", u"AB"},
                      Framing{"HighBytesThroughCodePage", "\x80\xFC\r", 8, u"\u20AC\u00FC\r\n",
                              u"\u20AC\u00FC\r\n"},
                      Framing{"OverLongLineIsCut", kLong + "\r", 200,
                              std::u16string(SerialLink::kMaxLineBytes, u'L') + u"\r\n",
                              std::u16string(SerialLink::kMaxLineBytes, u'L') + u"\r\n"},
                      Framing{"LongestLineKeptWhole", std::string(127, 'M') + "\r", 200,
                              std::u16string(127, u'M') + u"\r\n",
                              std::u16string(127, u'M') + u"\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SerialLinkTest, TwoLinesBackToBackGiveTwoNoticesAndTheNewestAnswer) {
    Open();
    pty.Write("L1\rL2\r");
    ASSERT_TRUE(lines.WaitFor(2));
    EXPECT_EQ(lines.Count(), 2);
    EXPECT_EQ(link.ReceivedText(), u"L1\r\nL2\r\n");
    // The event stays set from both lines, and the answer is the newest one, L2.
    EXPECT_EQ(link.WaitAnswer(1s, 8), u"L2\r\n");
}

TEST_F(SerialLinkTest, OverLongLineDoesNotSwallowTheNextLine) {
    Open();
    // The 1000-byte line is cut, yet its remainder up to the CR must not merge into OK, so two
    // notices arrive.
    pty.Write(std::string(1000, 'x') + "\rOK\r");
    ASSERT_TRUE(lines.WaitFor(2));
    EXPECT_EQ(link.WaitAnswer(1s, 8), u"OK\r\n");
}

TEST_F(SerialLinkTest, NoticeComesAfterTheLineIsInTheReceivedText) {
    std::u16string seen;
    // The callback reads the link's own text. Seeing the full line there shows that the text is
    // updated before the notice runs.
    SerialLink observed(OpenPosixPort, [&] { seen = observed.ReceivedText(); });
    ASSERT_TRUE(observed.OpenComPort(pty.SlavePath()));
    pty.Write("HELLO\r");
    ASSERT_TRUE(observed.WaitAnswer(2s, 8));
    EXPECT_EQ(seen, u"HELLO\r\n");
}

// The first GT gets no reply within 30 ms, and LATE then arrives unasked. Clearing again before
// the next GT must drop LATE, so only NOW can answer.
TEST_F(SerialLinkTest, LateAnswerIsClearedByTheNextOperation) {
    Open();
    link.ClearLineEvent();
    ASSERT_EQ(link.WriteCommand(u"GT\r"), 0);
    EXPECT_FALSE(link.WaitAnswer(30ms, 8));
    pty.Write("LATE\r");
    ASSERT_TRUE(lines.WaitFor(1));

    link.ClearLineEvent();
    ASSERT_EQ(link.WriteCommand(u"GT\r"), 0);
    EXPECT_FALSE(link.WaitAnswer(30ms, 8)) << "the late line must not answer the next command";
    pty.Write("NOW\r");
    EXPECT_EQ(link.WaitAnswer(2s, 8), u"NOW\r\n");
}

// With no port the result is -1. An empty command writes nothing and returns 0. Each character
// goes out as its low 8 bits: U+0141 becomes 0x41, and U+00FC becomes 0xFC.
TEST_F(SerialLinkTest, WriteCommandResults) {
    EXPECT_EQ(link.WriteCommand(u"RD 0\r"), -1) << "no port open";
    Open();
    EXPECT_EQ(link.WriteCommand(u""), 0);
    EXPECT_EQ(pty.Drain(30ms), "");
    EXPECT_EQ(link.WriteCommand(u"\u0141\u00FC\r"), 0);  // low 8 bits of each character
    EXPECT_EQ(pty.Read(3), "\x41\xFC\r");
}

TEST_F(SerialLinkTest, RefusedSettingsLeaveThePortOpenWithoutReception) {
    // A byte size of 9 is refused when the settings are applied. The port still opens and accepts
    // writes, but no receive thread starts, so the reply is never framed.
    link.m_dcb.ByteSize = 9;
    ASSERT_TRUE(link.OpenComPort(pty.SlavePath()));
    EXPECT_TRUE(link.IsOpen());
    EXPECT_FALSE(link.IsReceiving());
    EXPECT_EQ(link.WriteCommand(u"GT\r"), 0);
    EXPECT_EQ(pty.Read(3), "GT\r");
    pty.Write("XXXXXXXX\r");
    EXPECT_FALSE(link.WaitAnswer(50ms, 8));
    EXPECT_TRUE(link.CloseComPort());  // must not wait for a thread that never ran
    EXPECT_FALSE(link.IsOpen());
}

TEST_F(SerialLinkTest, ReopenStartsAFreshThread) {
    // Each round opens and closes the port again; the distinct reply R0, R1 or R2 shows that a new
    // receive thread framed it.
    for (int round = 0; round < 3; ++round) {
        Open();
        link.ClearLineEvent();
        pty.Write("R" + std::to_string(round) + "\r");
        EXPECT_EQ(link.WaitAnswer(2s, 8),
                  u"R" + std::u16string(1, char16_t(u'0' + round)) + u"\r\n");
        ASSERT_TRUE(link.CloseComPort());
        EXPECT_FALSE(link.IsReceiving());
    }
}

TEST_F(SerialLinkTest, MissingPortDoesNotOpen) {
    EXPECT_FALSE(link.OpenComPort("/dev/ferrotag-no-such-port"));
    EXPECT_FALSE(link.IsOpen());
    // An empty path is refused as well.
    EXPECT_FALSE(link.OpenComPort(""));
}

TEST_F(SerialLinkTest, StopWhileBytesArrive) {
    Open();
    std::atomic<bool> stop{false};
    // This writer floods the pty until told to stop. Any exception from Write ends it early
    // instead of escaping the thread.
    std::thread reader([&] {
        while (!stop) {
            try {
                pty.Write("STREAMING LINE\r");
            } catch (...) {
                return;
            }
        }
    });
    ASSERT_TRUE(lines.WaitFor(3));
    // Closing happens while bytes are still arriving, and it must stop the receive thread. Only
    // then is the writer stopped and joined.
    EXPECT_TRUE(link.CloseComPort());
    stop = true;
    reader.join();
    EXPECT_FALSE(link.IsReceiving());
}

// This is CPU time for the whole process, so time burned by the receive thread counts here too.
double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

TEST_F(SerialLinkTest, VanishedPortEndsReadingWithoutSpinning) {
    Open();
    pty.Write("LAST\r");
    ASSERT_TRUE(lines.WaitFor(1));
    // With the master closed, the slave side the link reads from has no peer any more.
    pty.CloseMaster();

    const double cpuBefore = ProcessCpuSeconds();
    std::this_thread::sleep_for(300ms);
    const double cpuUsed = ProcessCpuSeconds() - cpuBefore;
    // A busy loop would use close to the whole 0.3 s of wall time; the bound allows only half of
    // that.
    EXPECT_LT(cpuUsed, 0.15) << "the receive loop must idle, not spin, on a vanished port";

    link.ClearLineEvent();
    // A write to the vanished port reports failure with a nonzero result.
    EXPECT_NE(link.WriteCommand(u"RDX 1\r"), 0);
    EXPECT_FALSE(link.WaitAnswer(20ms, 20));
    link.CloseComPort();
    EXPECT_FALSE(link.IsReceiving());
}

}  // namespace
}  // namespace ferrotag

namespace ferrotag {
namespace {

using namespace std::chrono_literals;

// The receive thread completes a line, then notifies, then sets the line event. A command whose
// clearing falls between the notice and the event must not take that earlier line.
TEST(SerialLinkLateEvent, ALineWhoseEventIsSetAfterTheClearingIsNotTheAnswer) {
    test::PtyPair pty;
    std::mutex mutex;
    std::condition_variable changed;
    bool notified = false;
    bool release = false;
    // The first notice marks itself seen, then blocks the receive thread until it is released.
    // This holds the link between the notice and the setting of the line event.
    SerialLink link(OpenPosixPort, [&] {
        std::unique_lock lock(mutex);
        if (notified) {
            return;  // only the first line is held up
        }
        notified = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
    });
    ASSERT_TRUE(link.OpenComPort(pty.SlavePath()));
    pty.Write("LATE\r");
    {
        std::unique_lock lock(mutex);
        // Once notified is true, the late line is framed and noticed, but its event is not set
        // yet.
        ASSERT_TRUE(changed.wait_for(lock, 2s, [&] { return notified; }));
    }
    link.ClearLineEvent();  // the next command starts while the late line's event is not yet set
    ASSERT_EQ(link.WriteCommand(u"GT\r"), 0);
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    // Released, the receive thread now sets the event for LATE. Because that line came before the
    // clearing, the wait must still time out.
    EXPECT_FALSE(link.WaitAnswer(100ms, 8)) << "the late line answered the next command";
    pty.Write("NOW\r");
    EXPECT_EQ(link.WaitAnswer(2s, 8), u"NOW\r\n");
}

}  // namespace
}  // namespace ferrotag
