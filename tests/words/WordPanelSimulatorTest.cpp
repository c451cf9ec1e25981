/*
 * Runs the word panel end to end against the reader simulator over a pseudo-terminal serial link.
 * Each test builds a simulated transponder, starts the simulator, and opens the link on the
 * simulator's slave path. It then presses the panel's read and write buttons and checks the
 * simulator's stored words, its received command lines and the dialog fields. The fixture declares
 * the simulator before the link, so the simulator is built first and destroyed last; the panel is
 * built last, over the link, fake view, chooser and shared state. Result colours come from
 * WordFieldColour applied to a result field's text and the panel state.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "link/PosixPort.h"
#include "link/SerialLink.h"
#include "readersim/ReaderSimulator.h"
#include "support/FakeDialogView.h"
#include "words/WordFieldColour.h"
#include "words/WordPanel.h"
#include "words/WordTable.h"

namespace ferrotag::test {
namespace {

using namespace std::chrono_literals;
using words::kWordCount;

// Each of the six panel steps waits at most 500 ms for an answer; only the time-out test lets one
// of them run out.
constexpr WordTimeouts kTimeouts{.tagMode = 500ms,
                                 .queryTag = 500ms,
                                 .readWord = 500ms,
                                 .login = 500ms,
                                 .writeWord = 500ms,
                                 .protectWord = 500ms};

// Formats a word as eight zero-padded capital hex digits, as the panel shows words; e.g.
// 0x1020304F gives u"1020304F". The ninth char only holds snprintf's terminating NUL and is left
// out, and widening each ASCII digit to char16_t keeps its value.
std::u16string Hex(std::uint32_t value) {
    std::array<char, 9> digits{};
    std::snprintf(digits.data(), digits.size(), "%08X", value);
    return {digits.begin(), digits.begin() + 8};
}

// Refuses every file choice and clears the path.
class NoFileChooser : public TransponderFileChooser {
  public:
    bool ChooseTransponderFile(bool, std::string& path) override {
        path.clear();
        return false;
    }
};

// The panel against the simulated reader with an EM4305 transponder in its field.
class WordPanelSimulatorTest : public ::testing::Test {
  protected:
    // Because ASSERT_TRUE in a void helper returns only from the helper, a test whose open failed
    // keeps running after Start.
    void Start(const sim::Em4305Transponder& transponder) {
        sim::SimulatorConfig config;
        config.em4305 = transponder;
        simulator.emplace(std::move(config));
        ASSERT_TRUE(link.OpenComPort(simulator->SlavePath()));
    }

    std::u16string Data(int word) const { return view.FieldText(words::DataFieldId(word)); }
    std::u16string Result(int word) const { return view.FieldText(words::ResultFieldId(word)); }
    void SetData(int word, std::u16string_view text) {
        view.SetFieldText(words::DataFieldId(word), text);
    }
    // The scheme is taken from the optional without a check, so each call expects WordFieldColour
    // to give one for a result field.
    WordFieldScheme ResultColour(int word) const {
        return *WordFieldColour(words::ResultFieldId(word), Result(word), state, true);
    }

    // Members are destroyed in reverse order, so declaring the simulator before the link makes it
    // outlive the link.
    std::optional<sim::ReaderSimulator> simulator;  // outlives the link
    FakeDialogView view;
    NoFileChooser chooser;
    WordPanelState state;
    // The link opens its ports through OpenPosixPort and has none until Start opens the
    // simulator's path.
    SerialLink link{OpenPosixPort, {}};
    // Declared last so the link, view, chooser and state it refers to already exist when it is
    // built.
    WordPanel panel{link, view, chooser, state, kTimeouts};
};

// Every word gets 0x10203040 plus its index, so each is distinct (word 5 is 0x10203045). The UID
// and password words are then fixed, and both protection words are cleared so nothing is locked.
sim::Em4305Transponder Transponder(std::uint8_t tagMode) {
    sim::Em4305Transponder em;
    for (unsigned word = 0; word < em.words.size(); ++word) {
        em.words[word] = 0x10203040u + word;
    }
    em.words[sim::Em4305Transponder::kUidWord] = 0xCAFE0001u;
    em.words[sim::Em4305Transponder::kPasswordWord] = 0x0BADC0DEu;
    em.words[sim::Em4305Transponder::kProtectionWord1] = 0;
    em.words[sim::Em4305Transponder::kProtectionWord2] = 0;
    em.tagMode = tagMode;
    return em;
}

TEST_F(WordPanelSimulatorTest, ReadEditWriteAndReadAgainInTheTransponderMode) {
    const auto original = Transponder(1);
    Start(original);

    panel.OnBnClickedReadTagData();
    EXPECT_EQ(state.m_nTagMode, 1) << "the mode that found the transponder is kept";
    // The password word reads back masked as XXXXXXXX; every other field shows the stored word,
    // e.g. word 3 shows u"10203043".
    for (int word = 0; word < kWordCount; ++word) {
        EXPECT_EQ(Data(word),
                  word == words::kPasswordWord ? u"XXXXXXXX" : Hex(original.words[word]))
            << word;
    }

    // New user words and a new password; protection words left alone.
    for (int word = 3; word <= 13; ++word) {
        // Word 3 gets A0B0C003 through to word 13, which gets A0B0C00D, as checked after the
        // second read.
        SetData(word, Hex(0xA0B0C000u + static_cast<unsigned>(word)));
    }
    SetData(2, u"12345678");
    panel.OnBnClickedWriteDataToTag();

    // The stored transponder must equal the original with only words 2 to 13 replaced, so words 0,
    // 1, 14 and 15 must come through the write unchanged.
    auto expected = original;
    for (unsigned word = 3; word <= 13; ++word) {
        expected.words[word] = 0xA0B0C000u + word;
    }
    expected.words[2] = 0x12345678u;
    EXPECT_EQ(simulator->Em4305(), expected);
    // Word 1 is read back rather than written, so its result is the UID held by the transponder.
    EXPECT_EQ(Result(1), u"CAFE0001");
    EXPECT_EQ(Result(2), u"12345678") << "the login was refused, the write of the password was not";
    EXPECT_EQ(state.m_nPasswordState, 2);
    for (int word : {0, 2, 3, 13}) {
        EXPECT_EQ(ResultColour(word), WordFieldScheme::Good) << word;
    }
    for (int word : {1, 14, 15}) {
        EXPECT_EQ(ResultColour(word), WordFieldScheme::Greyed) << word;
    }

    // Counting the commands first lets the checks look only at the second read. It must set mode
    // 1, the mode kept from the first read, then query the tag, then read word 0.
    const std::size_t before = simulator->ReceivedCommands().size();
    panel.OnBnClickedReadTagData();
    const auto commands = simulator->ReceivedCommands();
    ASSERT_GT(commands.size(), before + 2);
    EXPECT_EQ(commands[before], "TS 1");
    EXPECT_EQ(commands[before + 1], "GT");
    EXPECT_EQ(commands[before + 2], "RD 0");
    EXPECT_EQ(Data(13), u"A0B0C00D");
}

// The transponder is in mode 0 with protection word 1 set, so writes need the login to match its
// stored password.
TEST_F(WordPanelSimulatorTest, AProtectedTransponderTakesWritesOnlyAfterTheRightLogin) {
    auto protectedOne = Transponder(0);
    protectedOne.words[sim::Em4305Transponder::kProtectionWord1] = 0x00000001u;
    Start(protectedOne);
    panel.OnBnClickedReadTagData();
    SetData(5, u"55555555");
    SetData(15, u"0000FFFF");

    SetData(2, u"DEADBEEF");
    panel.OnBnClickedWriteDataToTag();
    EXPECT_EQ(simulator->Em4305(), protectedOne);
    for (int word : {0, 2, 5, 13, 15}) {
        EXPECT_EQ(Result(word), u"XXXXXXXX") << word;
        EXPECT_EQ(ResultColour(word), WordFieldScheme::Bad) << word;
    }

    // 0x0BADC0DE is the value Transponder put in the password word, so this login matches.
    SetData(2, u"0BADC0DE");
    panel.OnBnClickedWriteDataToTag();
    const auto written = simulator->Em4305();
    ASSERT_TRUE(written);
    EXPECT_EQ(written->words[5], 0x55555555u);
    // One protect command sets both protection words.
    EXPECT_EQ(written->words[14], 0x0000FFFFu);
    EXPECT_EQ(written->words[15], 0x0000FFFFu);
    for (int word : {2, 5, 13, 14, 15}) {
        EXPECT_EQ(ResultColour(word), WordFieldScheme::Good) << word;
    }
    EXPECT_EQ(Result(15), u"0000FFFF");
    // Word 0 goes out before the login, so it is refused until a login of an earlier run holds.
    EXPECT_EQ(ResultColour(0), WordFieldScheme::Bad);
    SetData(0, u"00000F00");
    panel.OnBnClickedWriteDataToTag();
    EXPECT_EQ(ResultColour(0), WordFieldScheme::Good);
    EXPECT_EQ(simulator->Em4305()->words[0], 0x00000F00u);
}

}  // namespace
}  // namespace ferrotag::test

namespace ferrotag::test {
namespace {

// A silent fault makes the first query time out. The simulator then sends a UID-like line unasked,
// which is already in the link's buffer when the second query starts, and that query must still be
// judged by its own answer.
TEST_F(WordPanelSimulatorTest, ALineThatCameAfterATimeOutIsNotTakenForTheNextCommandsAnswer) {
    Start(Transponder(1));  // answers only in mode 1: GT in mode 0 gives "XXXXXXXX"
    simulator->QueueFault(sim::Fault::Of(sim::FaultKind::Silent));
    EXPECT_FALSE(panel.QueryTag()) << "unanswered";
    simulator->SendUnsolicited("CAFE0001");  // the late line, looking like a tag's UID
    ASSERT_TRUE(simulator->WaitUntil([](const auto& c) { return c.unsolicited == 1; }, 2s));
    // Waiting until the link's received text ends with the line and CR LF ensures it arrived
    // before the second query rather than during it.
    ASSERT_TRUE(simulator->WaitUntil(
        [&](const auto&) { return link.ReceivedText().ends_with(u"CAFE0001\r\n"); }, 2s));
    EXPECT_FALSE(panel.QueryTag()) << "the real answer, \"XXXXXXXX\", decides";
}

}  // namespace
}  // namespace ferrotag::test
