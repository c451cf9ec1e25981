// The link end to end against the reader simulator, one misbehaviour of the reader at a time.
// Each exchange follows the reader transaction: clear the line event, write the command, wait
// for the answer with a time-out, take it. The link must never hang, never hand one command's
// answer to another, and report a failure as nothing returned or a non-zero write result.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "link/AnsiCodePage.h"
#include "link/PosixPort.h"
#include "link/SerialLink.h"
#include "readersim/ReaderSimulator.h"

namespace ferrotag {
namespace {

using namespace std::chrono_literals;
using sim::Fault;
using sim::FaultKind;

constexpr std::uint32_t kGarbageSeed = 7;
constexpr auto kAnswerWait = 2s;  // an answer that is due; only a broken link runs into it
constexpr auto kNoAnswerWait = 30ms;

// The simulator's lines; the two commands are told apart by their answers.
const std::u16string kRdxLine = u"T W 4142434445464748";
const std::u16string kGtLine = u"1A2B3C01";

sim::SimulatorConfig Reader() {
    sim::SimulatorConfig config;
    sim::HdxTransponder hdx;
    hdx.block1 = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
    config.hdx = hdx;
    sim::Em4305Transponder em;
    em.words[sim::Em4305Transponder::kUidWord] = 0x1A2B3C01;
    config.em4305 = em;
    config.seed = kGarbageSeed;
    return config;
}

// What one exchange gave: the write result, and the answer when it was waited for.
struct Outcome {
    int written = 0;
    std::optional<std::u16string> answer;
};

class LinkFaultsTest : public ::testing::Test {
  protected:
    LinkFaultsTest() : link(OpenPosixPort, {}) {}

    void Open() { OpenOn(reader); }
    void OpenOn(const sim::ReaderSimulator& on) {
        ASSERT_TRUE(link.OpenComPort(on.SlavePath()));
        ASSERT_TRUE(link.IsReceiving());
    }

    Outcome Exchange(std::u16string_view command, std::chrono::milliseconds timeout,
                     std::size_t width) {
        link.ClearLineEvent();
        Outcome outcome;
        outcome.written = link.WriteCommand(command);
        if (outcome.written == 0) {
            outcome.answer = link.WaitAnswer(timeout, width);
        }
        return outcome;
    }

    // Waits until a line has set the line event: a line that came while nobody waited has
    // then fully arrived, and the next exchange's clearing drops it. (The line notice comes
    // just before the event is set, so it cannot tell this.)
    bool LineEventSet() { return link.WaitAnswer(kAnswerWait, 0).has_value(); }

    sim::ReaderSimulator reader{Reader()};
    SerialLink link;
};

// The answer "RDX 1" gets under the garbage fault: the simulator's random bytes for its seed.
std::string GarbageBytes() {
    std::mt19937 random(kGarbageSeed);
    std::string wire = sim::ShapeAnswer("unused", Fault::Of(FaultKind::Garbage), random);
    wire.pop_back();  // its CR
    return wire;
}

// The link's view of a line: the answer cut to the width and at a NUL, and the text the terminal
// keeps (up to a NUL, the CR LF lost with it).
std::u16string Cut(const std::string& line, std::size_t width) {
    std::string withEnd = line + "\r\n";
    withEnd.resize(std::min({withEnd.size(), width, withEnd.find('\0')}));
    return AnsiBytesToText(withEnd);
}
std::u16string Kept(const std::string& line) {
    const auto nul = line.find('\0');
    return nul == std::string::npos ? AnsiBytesToText(line + "\r\n")
                                    : AnsiBytesToText(line.substr(0, nul));
}

// One faulty answer to "RDX 1", then a sound "GT": what the first gives, what the second gives
// once the lines the first brought have come, and what the terminal holds at the end.
struct FaultCase {
    const char* name;
    Fault fault;
    std::chrono::milliseconds wait;  // for the faulty answer
    std::optional<std::u16string> answer;
    bool bringsLine;  // the first command brings a line, maybe a late one
    std::u16string nextAnswer;
    std::u16string received;
};

class OneFaultyAnswer : public LinkFaultsTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(OneFaultyAnswer, IsReportedAndDoesNotAnswerTheNextCommand) {
    const FaultCase& c = GetParam();
    Open();
    reader.QueueFault(c.fault);

    const Outcome faulty = Exchange(u"RDX 1\r", c.wait, 20);
    EXPECT_EQ(faulty.written, 0);
    EXPECT_EQ(faulty.answer, c.answer);

    if (c.bringsLine) {
        ASSERT_TRUE(LineEventSet());
    }
    const Outcome next = Exchange(u"GT\r", kAnswerWait, 20);
    EXPECT_EQ(next.written, 0);
    EXPECT_EQ(next.answer, c.nextAnswer);

    EXPECT_EQ(link.ReceivedText(), c.received);
    EXPECT_EQ(reader.ReceivedCommands(), (std::vector<std::string>{"RDX 1", "GT"}));
}

const std::string kGarbage = GarbageBytes();
const std::u16string kLongRdx = kRdxLine + std::u16string(SerialLink::kMaxLineBytes - 20, u'#');

INSTANTIATE_TEST_SUITE_P(
    Reader, OneFaultyAnswer,
    ::testing::Values(
        FaultCase{"Sound", Fault{}, kAnswerWait, kRdxLine, true, kGtLine + u"\r\n",
                  kRdxLine + u"\r\n" + kGtLine + u"\r\n"},
        FaultCase{"NoAnswer", Fault::Of(FaultKind::Silent), kNoAnswerWait, std::nullopt, false,
                  kGtLine + u"\r\n", kGtLine + u"\r\n"},
        // The late line sets the line event after the wait gave up; the next command clears it
        // before it writes, so the late line never answers it.
        FaultCase{"LateAnswer", Fault::Delayed(150ms), kNoAnswerWait, std::nullopt, true,
                  kGtLine + u"\r\n", kRdxLine + u"\r\n" + kGtLine + u"\r\n"},
        FaultCase{"Nak", Fault::Of(FaultKind::Nak), kAnswerWait, u"NAK\r\n", true,
                  kGtLine + u"\r\n", u"NAK\r\n" + kGtLine + u"\r\n"},
        FaultCase{"Garbage", Fault::Of(FaultKind::Garbage), kAnswerWait, Cut(kGarbage, 20), true,
                  kGtLine + u"\r\n", Kept(kGarbage) + kGtLine + u"\r\n"},
        // LF is no line end: it becomes the first byte of the next answer.
        FaultCase{"CrLfLineEnds", Fault::Of(FaultKind::CrLf), kAnswerWait, kRdxLine, true,
                  u"\n" + kGtLine + u"\r\n", kRdxLine + u"\r\n\n" + kGtLine + u"\r\n"},
        // The answer and the terminal both end at the NUL; the terminal loses that line's CR LF.
        FaultCase{"NulInsideLine", Fault::Of(FaultKind::Nul), kAnswerWait, u"T W 414243", true,
                  kGtLine + u"\r\n", u"T W 414243" + kGtLine + u"\r\n"},
        // Kept up to the longest line; the rest up to its CR is dropped, not made a line.
        FaultCase{"OverLongLine", Fault::Of(FaultKind::LongLine), kAnswerWait, kRdxLine, true,
                  kGtLine + u"\r\n", kLongRdx + u"\r\n" + kGtLine + u"\r\n"},
        FaultCase{"PacedBytes", Fault::Paced(), kAnswerWait, kRdxLine, true, kGtLine + u"\r\n",
                  kRdxLine + u"\r\n" + kGtLine + u"\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkFaultsTest, OverLongLineIsHandedOnCut) {
    Open();
    reader.QueueFault(Fault::Of(FaultKind::LongLine));
    EXPECT_EQ(Exchange(u"RDX 1\r", kAnswerWait, 255).answer, kLongRdx + u"\r\n");
}

TEST_F(LinkFaultsTest, PacedAnswerIsNotTakenBeforeItsLastByte) {
    // Slow enough that the answer's 21 bytes take 88 ms on the wire.
    auto config = Reader();
    config.baud = 2400;
    config.fault = Fault::Paced();
    sim::ReaderSimulator slow(config);
    OpenOn(slow);
    link.ClearLineEvent();
    ASSERT_EQ(link.WriteCommand(u"RDX 1\r"), 0);
    // Looked at in steps: the simulator announces a finished line, not each byte.
    const auto giveUp = std::chrono::steady_clock::now() + kAnswerWait;
    while (slow.Counters().bytesSent < 3 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_GE(slow.Counters().bytesSent, 3u);
    EXPECT_EQ(link.WaitAnswer(0ms, 20), std::nullopt) << "part of a line is no answer";
    EXPECT_EQ(link.WaitAnswer(kAnswerWait, 20), kRdxLine);
    EXPECT_TRUE(link.CloseComPort());
}

TEST_F(LinkFaultsTest, UnsolicitedLineBeforeTheCommandIsCleared) {
    Open();
    reader.SendUnsolicited("No Read");
    ASSERT_TRUE(LineEventSet());
    EXPECT_EQ(Exchange(u"RDX 1\r", kAnswerWait, 20).answer, kRdxLine);
    EXPECT_EQ(link.ReceivedText(), u"No Read\r\n" + kRdxLine + u"\r\n");
}

TEST_F(LinkFaultsTest, UnsolicitedLineWhileACommandWaitsIsItsAnswer) {
    // Lines carry nothing that ties them to a command: the first line after the command is
    // its answer, and the caller's check of the answer has to refuse it.
    Open();
    reader.QueueFault(Fault::Of(FaultKind::Silent));
    link.ClearLineEvent();
    ASSERT_EQ(link.WriteCommand(u"RDX 1\r"), 0);
    ASSERT_TRUE(reader.WaitForCommands(1, kAnswerWait));
    reader.SendUnsolicited("No Read");
    EXPECT_EQ(link.WaitAnswer(kAnswerWait, 20), u"No Read\r\n");
}

TEST_F(LinkFaultsTest, UnsolicitedStreamNeverMixesIntoAnAnswer) {
    Open();
    reader.StartUnsolicitedStream(1ms, "No Read");
    for (int i = 0; i < 20; ++i) {
        const Outcome outcome = Exchange(u"RDX 1\r", kAnswerWait, 20);
        ASSERT_EQ(outcome.written, 0);
        ASSERT_TRUE(outcome.answer);
        EXPECT_TRUE(*outcome.answer == kRdxLine || *outcome.answer == u"No Read\r\n")
            << "whole lines only, got: " << ::testing::PrintToString(*outcome.answer);
    }
    reader.StopUnsolicitedStream();
}

// The port goes away: while idle, before the first byte of an answer, or in its middle.
struct VanishCase {
    const char* name;
    std::optional<std::size_t> afterAnswerBytes;  // none: while idle
};

class PortVanishes : public LinkFaultsTest, public ::testing::WithParamInterface<VanishCase> {};

TEST_P(PortVanishes, FailsFastAndAReopenStartsClean) {
    const VanishCase& c = GetParam();
    Open();
    if (c.afterAnswerBytes) {
        reader.QueueFault(Fault::VanishAfter(*c.afterAnswerBytes));
        const Outcome cut = Exchange(u"RDX 1\r", kNoAnswerWait, 20);
        EXPECT_EQ(cut.written, 0);
        EXPECT_EQ(cut.answer, std::nullopt) << "a line without its CR is no answer";
        ASSERT_TRUE(reader.WaitUntil([](const auto& n) { return n.vanished == 1; }, kAnswerWait));
    } else {
        reader.Vanish();
    }

    const Outcome gone = Exchange(u"RDX 1\r", kNoAnswerWait, 20);
    EXPECT_NE(gone.written, 0) << "writing to a vanished port fails";
    EXPECT_EQ(gone.answer, std::nullopt);
    EXPECT_TRUE(link.CloseComPort());
    EXPECT_FALSE(link.IsOpen());

    // Back on a new port: the bytes before the vanishing do not prefix the next answer.
    reader.Reappear();
    Open();
    EXPECT_EQ(Exchange(u"RDX 1\r", kAnswerWait, 20).answer, kRdxLine);
    EXPECT_EQ(link.ReceivedText(), kRdxLine + u"\r\n");
}

INSTANTIATE_TEST_SUITE_P(Reader, PortVanishes,
                         ::testing::Values(VanishCase{"WhileIdle", std::nullopt},
                                           VanishCase{"BeforeTheAnswer", 0},
                                           VanishCase{"MidAnswer", 5}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ferrotag
