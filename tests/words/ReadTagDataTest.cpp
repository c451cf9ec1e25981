/*
 * Tests the word panel's read-tag-data run against a scripted reader, using the panel, view,
 * state, link and helpers of WordRunFixture. A run first checks for a tag with TS and GT,
 * switching the tag mode if needed, then sends one RD per word, skipping the password word. The
 * tests check how each answer fills or leaves the data fields, how the tag mode is switched, kept
 * or restored, what happens with no port, and how a silent reader with short time-outs ends its
 * runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WordRunFixture.h"
#include "app/ControlIds.h"

namespace ferrotag::test {
namespace {

using words::kWordCount;

// Appends "RD n" for every word but kPasswordWord, in order; from {"TS 0", "GT"} this gives 17
// commands, two plus fifteen reads.
std::vector<std::string> ReadCommandsAfter(std::vector<std::string> tagCheck) {
    for (int word = 0; word < kWordCount; ++word) {
        if (word != words::kPasswordWord) {
            tagCheck.push_back("RD " + std::to_string(word));
        }
    }
    return tagCheck;
}

using ReadTagDataTest = WordRunFixture;

TEST_F(ReadTagDataTest, ReadsEveryWordButThePasswordInOrder) {
    Open(WillingReader());
    // Filled fields, a shown write mark, shown results and password state 2 are set up so the test
    // sees which of them the run resets.
    SetAllFields(u"12345678");
    view.ShowPicture(id::kWriteMark, true);
    state.m_bWordResultsShown = true;
    state.m_nPasswordState = 2;

    panel.OnBnClickedReadTagData();

    EXPECT_EQ(Commands(17), ReadCommandsAfter({"TS 0", "GT"}));
    for (int word = 0; word < kWordCount; ++word) {
        // The password word is never read, so its data field shows "XXXXXXXX"; every result field
        // is blanked.
        EXPECT_EQ(Data(word), word == words::kPasswordWord ? u"XXXXXXXX" : WordText16(word))
            << word;
        EXPECT_EQ(Result(word), u"________") << word;
    }
    EXPECT_FALSE(state.m_bWordResultsShown);
    // The run leaves the password state as it found it.
    EXPECT_EQ(state.m_nPasswordState, 2);
    EXPECT_TRUE(view.IsPictureShown(id::kReadMark));
    EXPECT_FALSE(view.IsPictureShown(id::kWriteMark));
    // Fifteen refreshes, one per answered read; the next test gets fourteen with one word silent.
    EXPECT_EQ(view.terminalRefreshes, 15);
    EXPECT_EQ(view.busyBegun, 1);
    EXPECT_EQ(view.busyEnded, 1);
    EXPECT_TRUE(view.errors.empty());
    // The mark is shown once the busy cursor is gone, and the window repainted after it.
    ASSERT_GE(view.calls.size(), 4u);
    // The last four view calls fix the order: cursor back to idle, read mark (1048) shown, write
    // mark (1049) hidden, then the redraw.
    EXPECT_EQ(std::vector<std::string>(view.calls.end() - 4, view.calls.end()),
              (std::vector<std::string>{"idle", "show 1048", "hide 1049", "redraw"}));
}

// Each word answered its own way in one run: what its data field ends with.
struct WordAnswer {
    int word;
    // A scripted answer for the word's RD, CR included.
    std::optional<std::string> answer;  // nothing: silent
    // The data field text expected after the run.
    std::u16string shown;
};

// The cases show what is taken: eight characters of upper-case hex, X or underscore, or the first
// eight of a longer answer. Short, lower-case, space-led, empty or NAK answers and silence leave
// the blanks.
TEST_F(ReadTagDataTest, DataFieldTakesTheFirstEightCharactersAsTheyStandOrKeepsItsBlanks) {
    const std::vector<WordAnswer> cases = {
        {0, "0001A2B3\r", u"0001A2B3"},
        {1, "12345\r", u"________"},  // with its CR LF: refused
        {3, "0123456789AB\r", u"01234567"},
        {4, "0001a2b3\r", u"________"},
        {5, "NAK\r", u"________"},
        {6, std::nullopt, u"________"},
        {7, "XXXXXXXX\r", u"XXXXXXXX"},
        {8, "12______\r", u"12______"},
        {9, "\r", u"________"},
        {10, " 1234567\r", u"________"},
    };
    Overrides overrides;
    for (const auto& c : cases) {
        // Each RD command gets a one-answer queue; a nullopt answer leaves that read unanswered.
        overrides["RD " + std::to_string(c.word)] = {c.answer};
    }
    Open(WillingReader(overrides));

    panel.OnBnClickedReadTagData();

    for (const auto& c : cases) {
        EXPECT_EQ(Data(c.word), c.shown) << "word " << c.word;
    }
    // The silent word did not stop the run or shift the answers of the next ones.
    EXPECT_EQ(Data(11), WordText16(11));
    EXPECT_EQ(Data(15), WordText16(15));
    // Fifteen reads less the silent word 6 leave fourteen refreshes.
    EXPECT_EQ(view.terminalRefreshes, 14);
}

// The tag check: the GT answers in turn, and where it leaves the mode.
struct TagCheckCase {
    const char* name;
    std::uint8_t modeBefore;
    // GT answers taken in turn, nullopt for no answer.
    std::deque<std::optional<std::string>> tagAnswers;
    // Answers to both "TS 0" and "TS 1".
    std::deque<std::optional<std::string>> modeAnswers;
    std::vector<std::string> commands;
    // The tag mode the first check must leave in state.
    std::uint8_t modeAfter;
};

class TagCheckTest : public WordRunFixture, public ::testing::WithParamInterface<TagCheckCase> {};

// Only the first check's commands and the start of the second (its TS and GT) are compared,
// through Commands(expected.size()).
TEST_P(TagCheckTest, SwitchesTheModeOnceAndKeepsItOnlyWhenTheTagAnswers) {
    const auto& c = GetParam();
    Overrides overrides{{"GT", c.tagAnswers}};
    overrides["TS 0"] = c.modeAnswers;
    overrides["TS 1"] = c.modeAnswers;
    Open(WillingReader(overrides));
    state.m_nTagMode = c.modeBefore;

    panel.CheckForTag();
    panel.CheckForTag();  // the next run starts from where this one left the mode

    std::vector<std::string> expected = c.commands;
    expected.push_back("TS " + std::to_string(c.modeAfter));
    expected.push_back("GT");
    EXPECT_EQ(Commands(expected.size()), expected);
    EXPECT_EQ(state.m_nTagMode, c.modeAfter);
}

// "XXXXXXXX", a trailing space or silence on GT count as no tag and make the check try the other
// mode. If that also finds nothing, the state keeps the mode it had. Lower-case x counts as a tag,
// and an unanswered TS still goes on to GT.
INSTANTIATE_TEST_SUITE_P(
    Words, TagCheckTest,
    ::testing::Values(
        TagCheckCase{"TagAtOnce", 0, {"CAFE0001\r"}, {}, {"TS 0", "GT"}, 0},
        TagCheckCase{"TagAfterSwitch", 0, {"XXXXXXXX\r"}, {}, {"TS 0", "GT", "TS 1", "GT"}, 1},
        TagCheckCase{"SwitchBackFromOne", 1, {"XXXXXXXX\r"}, {}, {"TS 1", "GT", "TS 0", "GT"}, 0},
        TagCheckCase{"NoTagRestoresZero",
                     0,
                     {"XXXXXXXX\r", "XXXXXXXX\r"},
                     {},
                     {"TS 0", "GT", "TS 1", "GT"},
                     0},
        TagCheckCase{"NoTagRestoresOne",
                     1,
                     {"XXXXXXXX\r", "XXXXXXXX\r"},
                     {},
                     {"TS 1", "GT", "TS 0", "GT"},
                     1},
        TagCheckCase{"SilentTagQueryRestores",
                     0,
                     {std::nullopt, std::nullopt},
                     {},
                     {"TS 0", "GT", "TS 1", "GT"},
                     0},
        TagCheckCase{"SmallLettersAreATag", 0, {"xxxxxxxx\r"}, {}, {"TS 0", "GT"}, 0},
        TagCheckCase{
            "TrailingSpaceIsNoTag", 0, {"XXXXXXXX \r"}, {}, {"TS 0", "GT", "TS 1", "GT"}, 1},
        TagCheckCase{
            "SilentModeSetIsNotLookedAt", 0, {"CAFE0001\r"}, {std::nullopt}, {"TS 0", "GT"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReadTagDataTest, NoTransponderStillReadsEveryWordAndRestoresTheMode) {
    // Both GT queries get the no-tag answer, so the check tries mode 0 after 1 and then puts the
    // state back to 1.
    Open(WillingReader({{"GT", {"XXXXXXXX\r", "XXXXXXXX\r"}}}));
    state.m_nTagMode = 1;

    panel.OnBnClickedReadTagData();

    // 19 commands: four for the two tag checks and fifteen reads.
    EXPECT_EQ(Commands(19), ReadCommandsAfter({"TS 1", "GT", "TS 0", "GT"}));
    EXPECT_EQ(state.m_nTagMode, 1);
}

TEST_F(ReadTagDataTest, WithoutAPortShowsOneMessageEmptiesTheFieldsAndStillShowsTheMark) {
    // The link was never opened, so the run cannot reach COM7 and reports it by name.
    link.m_strComPort = "COM7";
    SetAllFields(u"12345678");
    state.m_bWordResultsShown = true;

    panel.OnBnClickedReadTagData();

    EXPECT_EQ(view.errors, std::vector<std::u16string>{u"Faild to open COM7"});
    for (int word = 0; word < kWordCount; ++word) {
        EXPECT_EQ(Data(word), u"________");
        EXPECT_EQ(Result(word), u"________");
    }
    EXPECT_FALSE(state.m_bWordResultsShown);
    EXPECT_TRUE(view.IsPictureShown(id::kReadMark));
    EXPECT_FALSE(view.IsPictureShown(id::kWriteMark));
    // Without a port no busy cursor is begun, yet fields, results and marks are reset as in a
    // normal run.
    EXPECT_EQ(view.busyBegun, 0);
}

TEST(WordRunSilentReader, RunsEndAfterTheirTimeOutsWithFieldsAsTheFailuresLeaveThem) {
    // A reader that answers nothing, so every step ends by its time-out.
    ScriptedReader reader([](const std::string&) { return std::nullopt; });
    FakeDialogView view;
    NoFileChooser chooser;
    WordPanelState state;
    SerialLink link(OpenPosixPort, {});
    ASSERT_TRUE(link.OpenComPort(reader.SlavePath()));
    // Six 10 ms time-outs keep the runs short enough to finish within the two-second waits below.
    constexpr WordTimeouts kQuick{10ms, 10ms, 10ms, 10ms, 10ms, 10ms};
    WordPanel panel(link, view, chooser, state, kQuick);

    panel.OnBnClickedReadTagData();
    // 19 commands: both modes tried, then fifteen reads; with no tag found the mode goes back to
    // 0.
    EXPECT_EQ(reader.WaitForCommands(19, 2s), ReadCommandsAfter({"TS 0", "GT", "TS 1", "GT"}));
    EXPECT_EQ(state.m_nTagMode, 0);
    for (int word = 0; word < kWordCount; ++word) {
        EXPECT_EQ(view.FieldText(words::DataFieldId(word)),
                  word == words::kPasswordWord ? u"XXXXXXXX" : u"________");
    }

    // The blanks of the failed reads go out as they stand; an unanswered login changes no state;
    // every result keeps its blanks.
    view.SetFieldText(words::DataFieldId(words::kPasswordWord), u"11111111");
    panel.OnBnClickedWriteDataToTag();
    // The write run adds 21 commands to the 19 of the read run.
    EXPECT_EQ(reader.WaitForCommands(19 + 21, 2s).size(), 19u + 21u);
    for (int word = 0; word < kWordCount; ++word) {
        EXPECT_EQ(view.FieldText(words::ResultFieldId(word)), u"________") << word;
    }
    EXPECT_EQ(state.m_nPasswordState, 0);
    EXPECT_TRUE(state.m_bWordResultsShown);
    // With no answers at all, neither run refreshed the terminal.
    EXPECT_EQ(view.terminalRefreshes, 0);
}

}  // namespace
}  // namespace ferrotag::test
