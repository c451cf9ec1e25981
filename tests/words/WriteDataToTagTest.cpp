/*
 * Tests the panel's write button against a scripted reader, whose answers can be shaped per exact
 * command line through WillingReader overrides. The tests cover the order of the commands sent,
 * which result fields take the written text, and how the login outcome sets the password state.
 * They also cover how the two protection words become LD commands and what happens without a port.
 * Each test fills data and result fields, presses the button once or twice, then compares the
 * reader's recorded commands and the fields' texts and colours. ProtectionWordTest runs one such
 * test over a list of gtest parameters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WordRunFixture.h"
#include "app/ControlIds.h"
#include "words/WordFieldColour.h"

namespace ferrotag::test {
namespace {

using words::kWordCount;

class WriteDataToTagTest : public WordRunFixture {
  protected:
    // Every data field its own word text, every result field "XXXXXXXX".
    void SetWordTexts() {
        // Data texts A0000000 to A000000F differ per word, so each WD line names exactly one word.
        for (int word = 0; word < kWordCount; ++word) {
            SetData(word, WordText16(word));
            SetResult(word, u"XXXXXXXX");
        }
    }
    WordFieldScheme ResultColour(int word) const {
        return *WordFieldColour(words::ResultFieldId(word), Result(word), state, true);
    }
};

TEST_F(WriteDataToTagTest, WritesLogsInReadsTheUidBackAndProtectsInThisOrder) {
    // Only RD 1 is overridden, to answer the UID; every other command gets the default answers.
    Open(WillingReader({{"RD 1", {"CAFE0001\r"}}}));
    SetWordTexts();
    view.ShowPicture(id::kReadMark, true);

    panel.OnBnClickedWriteDataToTag();

    // Traced order: mode 0 and the tag query, then word 0 written and word 1 read back rather than
    // written. Next comes the login with word 2's text, then words 2 to 13 written, then the two
    // protection words as LD lines, 19 commands in all.
    std::vector<std::string> expected = {"TS 0", "GT", "WD 0 A0000000", "RD 1", "PWD A0000002"};
    for (int word = 2; word <= 13; ++word) {
        expected.push_back("WD " + std::to_string(word) + " " + WordText(word));
    }
    expected.push_back("LD A000000E");
    expected.push_back("LD A000000F");
    EXPECT_EQ(Commands(expected.size()), expected);

    for (int word = 0; word < kWordCount; ++word) {
        EXPECT_EQ(Data(word), WordText16(word)) << "data fields are never changed";
        // Word 1 shows the UID it read back; every other result is the text that was written and
        // acknowledged.
        EXPECT_EQ(Result(word), word == words::kUidWord ? u"CAFE0001" : WordText16(word));
    }
    EXPECT_TRUE(state.m_bWordResultsShown);
    EXPECT_EQ(state.m_nPasswordState, 2);
    EXPECT_EQ(ResultColour(1), WordFieldScheme::Greyed);
    EXPECT_EQ(ResultColour(2), WordFieldScheme::Good);
    EXPECT_TRUE(view.IsPictureShown(id::kReadMark)) << "tick marks are not touched";
    EXPECT_EQ(view.terminalRefreshes, 17);
    // The whole run, from the tag check to the last LD, sits in one busy period.
    EXPECT_EQ(view.busyBegun, 1);
    EXPECT_EQ(view.busyEnded, 1);
    EXPECT_TRUE(view.errors.empty());
}

// With every field XXXXXXXX nothing is written, so the run stops after TS 0 and GT and leaves the
// password state at 1. Words 1 and 2 come out greyed, the rest red.
TEST_F(WriteDataToTagTest, NothingToWriteSendsOnlyTheTagCheck) {
    Open(WillingReader());
    SetAllFields(u"XXXXXXXX");

    panel.OnBnClickedWriteDataToTag();

    EXPECT_EQ(Commands(2), (std::vector<std::string>{"TS 0", "GT"}));
    EXPECT_EQ(state.m_nPasswordState, 1);
    for (int word = 0; word < kWordCount; ++word) {
        EXPECT_EQ(Result(word), u"XXXXXXXX");
        EXPECT_EQ(ResultColour(word),
                  word == 1 || word == 2 ? WordFieldScheme::Greyed : WordFieldScheme::Bad)
            << word;
    }
}

// The answer to one write, and what its result field shows after it.
struct Judgement {
    std::optional<std::string> answer;  // nothing: silent
    std::u16string result;              // "": the written text
};

// Each case overrides one WD line, words 3 upward in order; an empty expected result stands for
// that word's own written text.
TEST_F(WriteDataToTagTest, AResultIsTheWrittenTextOnlyForAnExactAck) {
    const std::vector<Judgement> cases = {
        {"ACK\r", u""},
        {"ACK \t\r", u""},
        {"ACK\r\n", u""},  // the LF starts the next line, which no command takes
        {"ACKX\r", u"XXXXXXXX"},
        {"ACK OK\r", u"XXXXXXXX"},
        {"ACKNOWLEDGED\r", u"XXXXXXXX"},
        {"ack\r", u"XXXXXXXX"},
        {" ACK\r", u"XXXXXXXX"},
        {"NAK\r", u"XXXXXXXX"},
        {std::nullopt, u"5555AAAA"},  // unanswered: the previous text stays
        {"ACK\r", u""},               // the run goes on after a silence
    };
    // Words 3 to 13 give room for 11 cases; more would reach words 14 and 15, which are sent as LD
    // lines, not WD.
    ASSERT_LE(cases.size(), 11u);  // words 3 to 13
    Overrides overrides;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const int word = 3 + static_cast<int>(i);
        // Each override holds one answer, so a repeat of the same line would get the default ACK.
        overrides["WD " + std::to_string(word) + " " + WordText(word)] = {cases[i].answer};
    }
    Open(WillingReader(overrides));
    SetWordTexts();
    // Presetting the results to 5555AAAA shows whether an unanswered write leaves the previous
    // text.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SetResult(3 + static_cast<int>(i), u"5555AAAA");
    }

    panel.OnBnClickedWriteDataToTag();

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const int word = 3 + static_cast<int>(i);
        // E.g. the first case, on word 3, expects u"A0000003".
        const auto& expected = cases[i].result.empty() ? WordText16(word) : cases[i].result;
        EXPECT_EQ(Result(word), expected) << "word " << word;
    }
}

// Two runs share one reader: PWD 0BADC0DE is refused both times, while WD 2 is acknowledged in the
// first run and unanswered in the second.
TEST_F(WriteDataToTagTest, LoginCarriesThePasswordFieldAndItsOutcomeDoesNotStopTheWrite) {
    // Refused login, write accepted: the write decides.
    Open(WillingReader(
        {{"PWD 0BADC0DE", {"NAK\r", "NAK\r"}}, {"WD 2 0BADC0DE", {"ACK\r", std::nullopt}}}));
    SetWordTexts();
    SetData(2, u"0BADC0DE");
    // Data field 1 set to XXXXXXXX sends no RD 1, so the first run's sixth command is WD 3 right
    // after the password write.
    SetData(1, u"XXXXXXXX");  // no read-back

    panel.OnBnClickedWriteDataToTag();
    EXPECT_EQ(Result(2), u"0BADC0DE");
    EXPECT_EQ(Result(1), u"XXXXXXXX");
    // The refused login still leaves state 2, the value an accepted login gives in the first test.
    EXPECT_EQ(state.m_nPasswordState, 2);

    // Refused login, write unanswered: the login's verdict stays, red.
    SetResult(2, u"0BADC0DE");
    panel.OnBnClickedWriteDataToTag();
    EXPECT_EQ(Result(2), u"XXXXXXXX");
    EXPECT_EQ(ResultColour(2), WordFieldScheme::Bad);

    // Each run sends 18 commands: TS 0, GT, WD 0, PWD, twelve writes for words 2 to 13, and two LD
    // lines.
    const auto commands = Commands(2 * 18);
    const std::vector<std::string> firstRun(commands.begin(), commands.begin() + 6);
    EXPECT_EQ(firstRun, (std::vector<std::string>{"TS 0", "GT", "WD 0 A0000000", "PWD 0BADC0DE",
                                                  "WD 2 0BADC0DE", "WD 3 A0000003"}));
}

// Both the login and the write of word 2 go unanswered: the state preset to 1 stays, and word 2
// keeps its XXXXXXXX result, shown greyed rather than red.
TEST_F(WriteDataToTagTest, AnUnansweredLoginKeepsThePasswordState) {
    Open(WillingReader({{"PWD A0000002", {std::nullopt}}, {"WD 2 A0000002", {std::nullopt}}}));
    SetWordTexts();
    state.m_nPasswordState = 1;

    panel.OnBnClickedWriteDataToTag();

    EXPECT_EQ(state.m_nPasswordState, 1);
    EXPECT_EQ(Result(2), u"XXXXXXXX");
    EXPECT_EQ(ResultColour(2), WordFieldScheme::Greyed);
}

// Data fields 14 and 15, and the LD commands that follow from them.
struct Protection {
    // Becomes the suffix of each generated test's name through the lambda given to
    // INSTANTIATE_TEST_SUITE_P.
    const char* name;
    std::u16string word14;
    std::u16string word15;
    // The lines expected after TS 0 and GT.
    std::vector<std::string> commands;
    WordFieldScheme colour14;
    WordFieldScheme colour15;
};

class ProtectionWordTest : public WriteDataToTagTest,
                           public ::testing::WithParamInterface<Protection> {};

// Words 0 to 13 are set to XXXXXXXX so that only the protection words can give commands.
TEST_P(ProtectionWordTest, ZerosLeaveTheProtectionAlone) {
    const auto& c = GetParam();
    Open(WillingReader());
    SetWordTexts();
    for (int word = 0; word < 14; ++word) {
        SetData(word, u"XXXXXXXX");
    }
    SetData(14, c.word14);
    SetData(15, c.word15);

    panel.OnBnClickedWriteDataToTag();

    std::vector<std::string> expected = {"TS 0", "GT"};
    expected.insert(expected.end(), c.commands.begin(), c.commands.end());
    EXPECT_EQ(Commands(expected.size()), expected);
    EXPECT_EQ(ResultColour(14), c.colour14);
    EXPECT_EQ(ResultColour(15), c.colour15);
    // When word 14 is all zeros no LD is sent for it, yet its result still shows 00000000.
    if (c.word14 == u"00000000") {
        EXPECT_EQ(Result(14), u"00000000");
    }
}

// Traced cases: a zero word 14 sends only word 15's LD, and two zero words send nothing. Two set
// words send two LD lines, word 14 first. An unread XXXXXXXX word 14 sends nothing and shows red.
// "________" is not zero, so it goes out unchanged as an LD line.
INSTANTIATE_TEST_SUITE_P(Words, ProtectionWordTest,
                         ::testing::Values(Protection{"FirstZero",
                                                      u"00000000",
                                                      u"0000FFFF",
                                                      {"LD 0000FFFF"},
                                                      WordFieldScheme::Greyed,
                                                      WordFieldScheme::Good},
                                           Protection{"BothZero",
                                                      u"00000000",
                                                      u"00000000",
                                                      {},
                                                      WordFieldScheme::Greyed,
                                                      WordFieldScheme::Greyed},
                                           Protection{"BothSet",
                                                      u"0000000F",
                                                      u"0000FFFF",
                                                      {"LD 0000000F", "LD 0000FFFF"},
                                                      WordFieldScheme::Good,
                                                      WordFieldScheme::Good},
                                           Protection{"Unread",
                                                      u"XXXXXXXX",
                                                      u"00000000",
                                                      {},
                                                      WordFieldScheme::Bad,
                                                      WordFieldScheme::Greyed},
                                           Protection{"Blank",
                                                      u"________",
                                                      u"00000000",
                                                      {"LD ________"},
                                                      WordFieldScheme::Good,
                                                      WordFieldScheme::Greyed}),
                         [](const auto& info) { return std::string(info.param.name); });

// No Open runs, so the link has no port; the port name set here is the one the single error
// message must carry. Fields, state and the read mark stay as they were, and no busy period
// begins.
TEST_F(WriteDataToTagTest, WithoutAPortShowsOneMessageAndChangesNothing) {
    link.m_strComPort = "COM3";
    SetWordTexts();
    view.ShowPicture(id::kReadMark, true);

    panel.OnBnClickedWriteDataToTag();

    EXPECT_EQ(view.errors, std::vector<std::u16string>{u"Faild to open COM3"});
    for (int word = 0; word < kWordCount; ++word) {
        EXPECT_EQ(Result(word), u"XXXXXXXX");
    }
    EXPECT_FALSE(state.m_bWordResultsShown);
    EXPECT_EQ(state.m_nPasswordState, 0);
    EXPECT_TRUE(view.IsPictureShown(id::kReadMark));
    EXPECT_EQ(view.busyBegun, 0);
}

}  // namespace
}  // namespace ferrotag::test
