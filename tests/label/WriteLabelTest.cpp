/*
 * Drives OnWriteLabel over the pty fixture and checks the line it sends, how it takes the reply
 * and what it leaves on screen. The command word follows the radios: a checked kTi gives WD,
 * otherwise the last checked type gives WDR, WDW or WDM, and no type without kTi refuses the write
 * unsent. The data is the full hex field, or else the full text field encoded one byte per
 * character; an entry partly filled or with a gap is refused before the port is checked. Only ACK,
 * followed by nothing but spaces or tabs, counts as success; fields and radios never change.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "LabelTestFixture.h"

namespace ferrotag::test {
namespace {

constexpr std::u16string_view kBlankHex = u"________________";
// A text field set to "" reads back as eight underscores.
constexpr std::u16string_view kBlankAscii = u"________";

// Same order as SetRadios' arguments.
struct Radios {
    bool vessorId, ti, readOnly, readWrite, multipage;
};
constexpr Radios kVessorReadOnly{true, false, true, false, false};
constexpr Radios kVessorReadWrite{true, false, false, true, false};
constexpr Radios kVessorMultipage{true, false, false, false, true};
constexpr Radios kTiReadWrite{false, true, false, true, false};

class WriteLabelTest : public LabelOperationsFixture {
  protected:
    // State 1 is set first so that a refusal's reset to 0 and a failure's 2 both show; errors and
    // busy counters start at zero for each case.
    void PrepareWrite(std::u16string_view hex, std::u16string_view ascii, Radios r) {
        SetRadios(r.vessorId, r.ti, r.readOnly, r.readWrite, r.multipage);
        fields.m_nLabelState = 1;
        Prepare(hex, ascii);
        view.errors.clear();
        view.busyBegun = view.busyEnded = 0;
    }

    // Fields and radios are never changed by a write.
    void ExpectEntryKept(std::u16string_view hex, std::u16string_view ascii, Radios r) {
        EXPECT_EQ(view.FieldText(id::kHexField), hex);
        EXPECT_EQ(view.FieldText(id::kAsciiField), ascii);
        EXPECT_EQ(view.IsChecked(id::kVessorId), r.vessorId);
        EXPECT_EQ(view.IsChecked(id::kTi), r.ti);
        EXPECT_EQ(view.IsChecked(id::kReadOnly), r.readOnly);
        EXPECT_EQ(view.IsChecked(id::kReadWrite), r.readWrite);
        EXPECT_EQ(view.IsChecked(id::kMultipage), r.multipage);
    }

    // Drain collects whatever reached the master side within 30 ms; empty means no command went
    // out.
    void ExpectNothingSent() { EXPECT_EQ(pty.Drain(30ms), ""); }
};

struct SentCase {
    const char* name;
    std::u16string_view hex;
    std::u16string_view ascii;
    Radios radios;
    std::string line;  // CR added
};

// When the hex field is full it wins over the text field. With kVessorId and kTi both unchecked
// the type alone decides, and with two types checked the later radio, kMultipage, gives WDM. The
// text is encoded one byte per character, so "AB 12 cd" gives 41 42 20 31 32 20 63 64 and 'ü' goes
// out as FC.
const SentCase kSentCases[] = {
    {"Vessor ID read/write", u"0123456789ABCDEF", u"", kVessorReadWrite, "WDW 1 0123456789ABCDEF"},
    {"Vessor ID read only", u"0123456789ABCDEF", u"", kVessorReadOnly, "WDR 1 0123456789ABCDEF"},
    {"Vessor ID multipage", u"0123456789ABCDEF", u"", kVessorMultipage, "WDM 1 0123456789ABCDEF"},
    {"TI with any type", u"0123456789ABCDEF", u"", kTiReadWrite, "WD 1 0123456789ABCDEF"},
    {"TI with no type",
     u"0123456789ABCDEF",
     u"",
     {false, true, false, false, false},
     "WD 1 0123456789ABCDEF"},
    {"no protocol: the type decides",
     u"0123456789ABCDEF",
     u"",
     {false, false, true, false, false},
     "WDR 1 0123456789ABCDEF"},
    {"later type radio wins",
     u"0123456789ABCDEF",
     u"",
     {true, false, true, false, true},
     "WDM 1 0123456789ABCDEF"},
    {"text field", u"", u"ABCDEFGH", kTiReadWrite, "WD 1 4142434445464748"},
    {"text field spaces and small letters", u"", u"AB 12 cd", kTiReadWrite,
     "WD 1 4142203132206364"},
    {"text field through the code page", u"", u"\u00fcBCDEFGH", kVessorReadWrite,
     "WDW 1 FC42434445464748"},
    {"hex field wins over the text field", u"0123456789ABCDEF", u"ABCDEFGH", kVessorReadWrite,
     "WDW 1 0123456789ABCDEF"},
};

TEST_F(WriteLabelTest, CommandWordAndDataFollowRadiosAndFields) {
    OpenPort();
    for (const SentCase& c : kSentCases) {
        SCOPED_TRACE(c.name);
        PrepareWrite(c.hex, c.ascii, c.radios);
        // The fields are read back after Prepare, because blank entries read as underscores, not
        // as the empty texts of the row.
        const std::u16string hexBefore = view.FieldText(id::kHexField);
        const std::u16string asciiBefore = view.FieldText(id::kAsciiField);
        reader.AnswerNext("ACK");
        ops.OnWriteLabel();
        EXPECT_EQ(reader.Command(), c.line + "\r");
        EXPECT_TRUE(view.errors.empty());
        EXPECT_EQ(fields.m_nLabelState, 1);
        EXPECT_TRUE(view.IsPictureShown(id::kWriteMark));
        EXPECT_FALSE(view.IsPictureShown(id::kReadMark));
        ExpectEntryKept(hexBefore, asciiBefore, c.radios);
        ExpectMarksHiddenAndRedrawnFirst();
        EXPECT_EQ(view.busyBegun, 1);
        EXPECT_EQ(view.calls.back(), "idle");
    }
}

// Leading text, extra letters, small letters, other marks, an empty line and silence all fail;
// success shows the write mark and keeps state 1, while failure gives state 2 and "writing
// failure!".
TEST_F(WriteLabelTest, OnlyACompleteAckIsSuccess) {
    struct Case {
        std::optional<std::string> answer;  // none: the reader stays silent
        bool success;
    };
    const Case cases[] = {
        {"ACK", true},   {"ACK   ", true},        {"ACK\t ", true}, {"ack", false},
        {"NAK", false},  {"ACKNOWLEDGED", false}, {" ACK", false},  {"", false},
        {"ACK!", false}, {std::nullopt, false},
    };
    OpenPort();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.value_or("(silent)"));
        PrepareWrite(u"0123456789ABCDEF", u"", kVessorReadWrite);
        reader.AnswerNext(c.answer);
        ops.OnWriteLabel();
        EXPECT_EQ(reader.Command(), "WDW 1 0123456789ABCDEF\r");
        EXPECT_EQ(fields.m_nLabelState, c.success ? 1 : 2);
        EXPECT_EQ(view.IsPictureShown(id::kWriteMark), c.success);
        EXPECT_FALSE(view.IsPictureShown(id::kReadMark));
        EXPECT_EQ(view.errors, c.success ? std::vector<std::u16string>{}
                                         : std::vector<std::u16string>{u"writing failure!"});
        EXPECT_EQ(view.busyBegun, 1);
        EXPECT_EQ(view.busyEnded, 1);
        ExpectEntryKept(u"0123456789ABCDEF", kBlankAscii, kVessorReadWrite);
    }
}

TEST_F(WriteLabelTest, MalformedEntriesAreRefusedBeforeAnythingIsSent) {
    struct Case {
        const char* name;
        std::u16string_view hex, ascii;
    };
    // A hex field partly filled blocks the text field even when the text is full, and an all-X
    // text or two blank fields are refused too.
    const Case cases[] = {
        {"hex partly filled, text filled", u"0123", u"ABCDEFGH"},
        {"hex with a gap", u"0123456789ABCDE", u""},
        {"text partly filled", u"", u"ABC"},
        {"text with a gap", u"", u"ABC_EFGH"},
        {"text holds the no-value mark", u"", u"XXXXXXXX"},
        {"both blank", u"", u""},
    };
    // The no-port pass runs first and still gets "wrong dataformat !", so the format check comes
    // before the port check; neither pass begins busy or sends anything.
    for (bool portOpen : {false, true}) {
        if (portOpen) {
            OpenPort();
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (portOpen ? ", port open" : ", no port"));
            PrepareWrite(c.hex, c.ascii, kVessorReadWrite);
            const std::u16string hexBefore = view.FieldText(id::kHexField);
            const std::u16string asciiBefore = view.FieldText(id::kAsciiField);
            ops.OnWriteLabel();
            EXPECT_EQ(view.errors, std::vector<std::u16string>{u"wrong dataformat !"});
            EXPECT_EQ(view.busyBegun, 0);
            // A refused entry resets the state from 1 to 0, unlike a failed write, which leaves 2.
            EXPECT_EQ(fields.m_nLabelState, 0);
            EXPECT_FALSE(view.IsPictureShown(id::kReadMark));
            EXPECT_FALSE(view.IsPictureShown(id::kWriteMark));
            ExpectEntryKept(hexBefore, asciiBefore, kVessorReadWrite);
            ExpectMarksHiddenAndRedrawnFirst();
        }
    }
    ExpectNothingSent();
}

TEST_F(WriteLabelTest, NoPortOpen) {
    PrepareWrite(u"0123456789ABCDEF", u"", kVessorReadWrite);
    ops.OnWriteLabel();
    EXPECT_EQ(view.errors, std::vector<std::u16string>{u"Faild to open COM3"});
    EXPECT_EQ(view.busyBegun, 0);
    // A missing port names link.m_strComPort and also resets the state to 0 without beginning
    // busy.
    EXPECT_EQ(fields.m_nLabelState, 0);
    EXPECT_FALSE(view.IsPictureShown(id::kWriteMark));
    ExpectMarksHiddenAndRedrawnFirst();
}

// No type radio with kTi unchecked fails only after busy begins, yet nothing reaches the port, and
// the state becomes 2 as for a failed reply.
TEST_F(WriteLabelTest, VessorIdWithNoTypeIsRefusedWithoutSending) {
    const Radios noType[] = {{true, false, false, false, false},
                             {false, false, false, false, false}};
    OpenPort();
    for (const Radios& r : noType) {
        PrepareWrite(u"0123456789ABCDEF", u"", r);
        ops.OnWriteLabel();
        EXPECT_EQ(view.errors, std::vector<std::u16string>{u"writing failure!"});
        EXPECT_EQ(fields.m_nLabelState, 2);
        EXPECT_FALSE(view.IsPictureShown(id::kWriteMark));
        EXPECT_EQ(view.busyBegun, 1);
        EXPECT_EQ(view.busyEnded, 1);
    }
    ExpectNothingSent();
}

TEST_F(WriteLabelTest, AnAckThatCameBeforeTheCommandIsNotTakenForTheAnswer) {
    OpenPort();
    // The ACK is in the link before the write starts; the write must not take it as its reply, so
    // it waits the whole write time-out and fails.
    ReaderSendsUnasked("ACK");
    PrepareWrite(u"0123456789ABCDEF", u"", kVessorReadWrite);
    reader.AnswerNext(std::nullopt);
    const auto start = std::chrono::steady_clock::now();
    ops.OnWriteLabel();
    EXPECT_GE(std::chrono::steady_clock::now() - start, kShortTimeouts.write);
    EXPECT_EQ(reader.Command(), "WDW 1 0123456789ABCDEF\r");
    EXPECT_EQ(view.errors, std::vector<std::u16string>{u"writing failure!"});
    EXPECT_EQ(fields.m_nLabelState, 2);
}

}  // namespace
}  // namespace ferrotag::test
