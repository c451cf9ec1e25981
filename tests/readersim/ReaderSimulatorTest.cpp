/*
 * Runs ReaderSimulator end to end through a pty. Each test gets a simulator serving one HDX
 * transponder and a TestClient opened on its slave path, sends CR-terminated lines and checks the
 * raw bytes that come back. The tests cover line framing, live transponder changes, reopening the
 * port, one-shot and run-long faults, pacing at a baud rate, unsolicited lines, and the port
 * vanishing and coming back. The simulator updates its command list and counters as it works, so
 * tests wait on WaitForCommands or WaitUntil with a time-out before reading them.
 */
#include "readersim/ReaderSimulator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "TestClient.h"

namespace ferrotag::sim {
namespace {

using namespace std::chrono_literals;
using test::TestClient;

// The answer for HdxConfig's transponder, whose protocol and type stay at the default letters.
constexpr std::string_view kHdxAnswer = "T W 4142434445464748";

SimulatorConfig HdxConfig() {
    SimulatorConfig config;
    HdxTransponder hdx;
    hdx.block1 = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
    config.hdx = hdx;
    return config;
}

class SimulatorTest : public testing::Test {
  protected:
    // sim is declared before client, so it is built first and SlavePath() exists when the client
    // opens it.
    explicit SimulatorTest(SimulatorConfig config = HdxConfig())
        : sim(std::move(config)), client(sim.SlavePath()) {}

    ReaderSimulator sim;
    TestClient client;
};

// One line can arrive byte by byte or share a write with another line; both framings must give
// answers in order.
TEST_F(SimulatorTest, AnswersEachCommandLineAndLogsIt) {
    ASSERT_TRUE(client.IsOpen());
    EXPECT_EQ(client.Ask("RDX 1"), kHdxAnswer);
    // One write per byte, as the program sends.
    ASSERT_TRUE(client.SendBytewise("WD 1 0123456789ABCDEF\r"));
    EXPECT_EQ(client.ReadLine(), "ACK\r");
    // Two lines in one write: two answers, in order.
    ASSERT_TRUE(client.Send("RDX 1\rRDX 7\r"));
    EXPECT_EQ(client.ReadLine(), "T W 0123456789ABCDEF\r");
    EXPECT_EQ(client.ReadLine(), "NAK\r");

    ASSERT_TRUE(sim.WaitForCommands(4, 1s));
    EXPECT_EQ(sim.ReceivedCommands(),
              (std::vector<std::string>{"RDX 1", "WD 1 0123456789ABCDEF", "RDX 1", "RDX 7"}));
    auto counters = sim.Counters();
    EXPECT_EQ(counters.commands, 4u);
    // Answers are counted after they are written, so the test waits for the count instead of
    // reading the earlier snapshot.
    EXPECT_TRUE(sim.WaitUntil([](const SimulatorCounters& c) { return c.answers == 4; }, 1s));
    // Bytes received: "RDX 1\r" is 6, "WD 1 " plus 16 digits plus CR is 22, and the two-line write
    // is 12.
    EXPECT_EQ(counters.bytesReceived, 6u + 22u + 12u);
}

// Removing the HDX makes RDX answer "No Read". The new EM answers in mode 1, so GT stays silent
// until TS 1, and the WD lands in the simulator's copy of the transponder.
TEST_F(SimulatorTest, TransponderChangesApplyToTheNextCommand) {
    sim.SetHdx(std::nullopt);
    EXPECT_EQ(client.Ask("RDX 1"), "No Read");
    Em4305Transponder em;
    em.words[1] = 0xAABBCCDD;
    em.tagMode = 1;
    sim.SetEm4305(em);
    EXPECT_EQ(client.Ask("GT"), "XXXXXXXX");
    EXPECT_EQ(client.Ask("TS 1"), "OK");
    EXPECT_EQ(sim.ReaderMode(), 1u);
    EXPECT_EQ(client.Ask("GT"), "AABBCCDD");
    EXPECT_EQ(client.Ask("WD 4 00000042"), "ACK");
    EXPECT_EQ(sim.Em4305()->words[4], 0x42u);
}

// A 1001-byte line gets NAK, and its recorded command is cut to kMaxCommandBytes. The following
// command is still framed and answered correctly.
TEST_F(SimulatorTest, OverlongCommandIsRefusedAndTheNextOneServed) {
    ASSERT_TRUE(client.Send(std::string(1000, 'R') + '\r'));
    EXPECT_EQ(client.ReadLine(), "NAK\r");
    EXPECT_EQ(client.Ask("RDX 1"), kHdxAnswer);
    ASSERT_TRUE(sim.WaitForCommands(2, 1s));
    EXPECT_EQ(sim.ReceivedCommands()[0].size(), ReaderSimulator::kMaxCommandBytes);
}

// Three clients in turn open and close the slave while the first stays open; each close must leave
// the port serving.
TEST_F(SimulatorTest, PortSurvivesTheProgramClosingAndReopeningIt) {
    EXPECT_EQ(client.Ask("RDX 1"), kHdxAnswer);
    for (int i = 0; i < 3; ++i) {
        TestClient again(sim.SlavePath());
        ASSERT_TRUE(again.IsOpen());
        EXPECT_EQ(again.Ask("RDX 1"), kHdxAnswer);
    }
}

// Each fault as a plain client sees it on the line.
struct FaultCase {
    const char* name;
    Fault fault;
    std::string_view command;
    std::string expectedBytes;  // up to and including the first CR
};

// Combines the HDX fixture with one FaultCase per instance.
class FaultLine : public SimulatorTest, public testing::WithParamInterface<FaultCase> {};

// After the faulted write, RDX shows the old block only for Nak; Nul, LongLine and Paced alter the
// answer bytes but still apply the write.
TEST_P(FaultLine, ShapesTheAnswer) {
    const auto& c = GetParam();
    sim.QueueFault(c.fault);
    ASSERT_TRUE(client.Send(std::string(c.command) + '\r'));
    EXPECT_EQ(client.ReadLine(), c.expectedBytes);
    // The fault was for one command only; a refused write left the block as it was.
    EXPECT_EQ(client.Ask("RDX 1"),
              c.fault.kind == FaultKind::Nak ? kHdxAnswer : "T W 0123456789ABCDEF");
}

// Nul puts a NUL after the first byte, and LongLine pads "ACK" with 297 '#' to a 301-byte line
// including CR. Paced changes timing only.
INSTANTIATE_TEST_SUITE_P(
    Simulator, FaultLine,
    testing::Values(FaultCase{"Nak", Fault::Of(FaultKind::Nak), "WD 1 0123456789ABCDEF", "NAK\r"},
                    FaultCase{"Nul", Fault::Of(FaultKind::Nul), "WD 1 0123456789ABCDEF",
                              std::string("A\0CK\r", 5)},
                    FaultCase{"Long", Fault::Of(FaultKind::LongLine), "WD 1 0123456789ABCDEF",
                              "ACK" + std::string(297, '#') + "\r"},
                    FaultCase{"Paced", Fault::Paced(), "WD 1 0123456789ABCDEF", "ACK\r"}),
    [](const auto& info) { return info.param.name; });

// CrLf adds an LF after the CR. ReadLine stops at the CR, so that LF opens the next line Ask
// reads.
TEST_F(SimulatorTest, CrLfLeavesTheLfForTheNextLine) {
    sim.QueueFault(Fault::Of(FaultKind::CrLf));
    EXPECT_EQ(client.Ask("RDX 1"), kHdxAnswer);
    EXPECT_EQ(client.Ask("RDX 1"), std::string("\n") + std::string(kHdxAnswer));
}

// SetFault makes Garbage last for the whole run, unlike QueueFault. Each of 20 answers is at least
// 9 bytes, has its only CR at the end, and differs from the real answer, until ClearFaults.
TEST_F(SimulatorTest, GarbageIsOneLineOfOtherBytes) {
    sim.SetFault(Fault::Of(FaultKind::Garbage));
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(client.Send("RDX 1\r"));
        auto line = client.ReadLine();
        ASSERT_TRUE(line);
        EXPECT_GE(line->size(), 9u);
        EXPECT_EQ(line->find('\r'), line->size() - 1);
        EXPECT_NE(*line, std::string(kHdxAnswer) + '\r');
    }
    sim.ClearFaults();
    EXPECT_EQ(client.Ask("RDX 1"), kHdxAnswer);
}

// The silent command is received but neither answered nor applied. The exact count of 1 shows that
// only the RDX reply was counted.
TEST_F(SimulatorTest, SilentDropsTheCommandAndAnswersTheNext) {
    sim.QueueFault(Fault::Of(FaultKind::Silent));
    ASSERT_TRUE(client.Send("WD 1 0123456789ABCDEF\r"));
    ASSERT_TRUE(sim.WaitForCommands(1, 1s));
    EXPECT_EQ(client.Ask("RDX 1"), kHdxAnswer);  // the write was not acted on
    // The counter follows the write that the client may already have read.
    ASSERT_TRUE(sim.WaitUntil([](const SimulatorCounters& c) { return c.answers >= 1; }, 1s));
    EXPECT_EQ(sim.Counters().answers, 1u);
}

// The two queued Naks take the first two commands; the third falls back to the run fault, CrLf, so
// its LF follows as one extra byte.
TEST_F(SimulatorTest, QueuedFaultsComeBeforeTheRunFault) {
    sim.SetFault(Fault::Of(FaultKind::CrLf));
    sim.QueueFault(Fault::Of(FaultKind::Nak), 2);
    ASSERT_TRUE(client.Send("RDX 1\rRDX 1\rRDX 1\r"));
    EXPECT_EQ(client.ReadLine(), "NAK\r");
    EXPECT_EQ(client.ReadLine(), "NAK\r");
    EXPECT_EQ(client.ReadLine(), std::string(kHdxAnswer) + '\r');
    EXPECT_EQ(client.ReadBytes(1), "\n");
}

// Time is measured from before sending, so it includes the 40 ms delay.
TEST_F(SimulatorTest, DelayedAnswerComesAfterTheDelay) {
    sim.QueueFault(Fault::Delayed(40ms));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.Ask("RDX 1"), kHdxAnswer);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 40ms);
}

// Pacing at 9600 baud is part of the construction config, so it applies from the first byte.
class PacedSimulatorTest : public SimulatorTest {
  protected:
    static SimulatorConfig Paced() {
        auto config = HdxConfig();
        config.baud = 9600;
        config.fault = Fault::Paced();
        return config;
    }
    PacedSimulatorTest() : SimulatorTest(Paced()) {}
};

// The first answer byte needs the 6 command bytes plus itself on the wire. The whole line needs 6
// plus 21 (20 answer bytes and CR).
TEST_F(PacedSimulatorTest, BytesTakeTheirWireTime) {
    const LineTiming timing(9600);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(client.Send("RDX 1\r"));
    // The command's 6 bytes reach the reader, then the first answer byte comes over.
    ASSERT_TRUE(client.ReadBytes(1));
    EXPECT_GE(std::chrono::steady_clock::now() - start, timing.WireTime(6 + 1));
    ASSERT_TRUE(client.ReadLine());
    EXPECT_GE(std::chrono::steady_clock::now() - start, timing.WireTime(6 + 21));
}

// One direct line and at least three streamed ones make the unsolicited count reach 4 or more;
// none of them counts as a command or answer.
TEST_F(SimulatorTest, UnsolicitedLinesComeWithoutACommand) {
    sim.SendUnsolicited("No Read");
    EXPECT_EQ(client.ReadLine(), "No Read\r");
    sim.StartUnsolicitedStream(2ms, "ACK");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(client.ReadLine(), "ACK\r");
    }
    sim.StopUnsolicitedStream();
    EXPECT_TRUE(sim.WaitUntil([](const SimulatorCounters& c) { return c.unsolicited >= 4; }, 1s));
    EXPECT_EQ(sim.Counters().commands, 0u);
    EXPECT_EQ(sim.Counters().answers, 0u);
}

// While vanished, the client sees a hang-up and unsolicited lines are dropped. Reappear creates a
// new pty, so a fresh client opens the current SlavePath().
TEST_F(SimulatorTest, VanishedPortHangsUpAndComesBackOnANewPty) {
    EXPECT_EQ(client.Ask("RDX 1"), kHdxAnswer);
    sim.Vanish();
    EXPECT_FALSE(sim.IsPresent());
    EXPECT_TRUE(client.WaitHangUp());
    sim.SendUnsolicited("lost");  // nowhere to go: dropped

    sim.Reappear();
    ASSERT_TRUE(sim.IsPresent());
    TestClient again(sim.SlavePath());
    ASSERT_TRUE(again.IsOpen());
    EXPECT_EQ(again.Ask("RDX 1"), kHdxAnswer);
    auto counters = sim.Counters();
    EXPECT_EQ(counters.vanished, 1u);
    EXPECT_EQ(counters.reappeared, 1u);
}

// Five answer bytes arrive before the hang-up; the unfinished answer is never counted and the port
// stays absent.
TEST_F(SimulatorTest, VanishesInTheMiddleOfAnAnswer) {
    sim.QueueFault(Fault::VanishAfter(5));
    ASSERT_TRUE(client.Send("RDX 1\r"));
    EXPECT_EQ(client.ReadBytes(5), "T W 4");
    EXPECT_TRUE(client.WaitHangUp());
    EXPECT_TRUE(sim.WaitUntil([](const SimulatorCounters& c) { return c.vanished == 1; }, 1s));
    EXPECT_EQ(sim.Counters().answers, 0u);
    EXPECT_FALSE(sim.IsPresent());
}

// Vanishing after 0 bytes with a 0 ms reappear delay brings the port back by itself; a new client
// on the new path is served.
TEST_F(SimulatorTest, VanishesAndComesBackByItself) {
    sim.QueueFault(Fault::VanishAfter(0, 0ms));
    ASSERT_TRUE(client.Send("RDX 1\r"));
    EXPECT_TRUE(client.WaitHangUp());
    ASSERT_TRUE(sim.WaitUntil([](const SimulatorCounters& c) { return c.reappeared == 1; }, 1s));
    TestClient again(sim.SlavePath());
    EXPECT_EQ(again.Ask("RDX 1"), kHdxAnswer);
}

}  // namespace
}  // namespace ferrotag::sim
