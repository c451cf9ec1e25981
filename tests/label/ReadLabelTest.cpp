/*
 * Drives OnReadLabel over the pty fixture, with ScriptedReader taking the "RDX 1" command and
 * sending one canned answer. An accepted answer sets the protocol radios from its first character
 * and the type radios from its third, offers the digits from the fifth on to the hex field and
 * rebuilds the text field from them; it shows the read mark and hides the write mark. A refusal, a
 * silent reader or a line sent before the command gives "no answer from reader", hides both marks
 * and keeps fields and radios. Every read case ends with the label state at 0.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "LabelTestFixture.h"

namespace ferrotag::test {
namespace {

constexpr std::u16string_view kOldHex = u"FEDCBA9876543210";
constexpr std::u16string_view kOldAscii = u"old text";

class ReadLabelTest : public LabelOperationsFixture {
  protected:
    // The window as the operator left it: both fields filled, Vessor ID / Read/Write checked,
    // both marks shown, a failed write on record.
    void PrepareOldState() {
        // Argument order is kVessorId, kTi, kReadOnly, kReadWrite, kMultipage; state 2 is set so
        // that the reset to 0 shows.
        SetRadios(true, false, false, true, false);
        fields.m_nLabelState = 2;
        Prepare(kOldHex, kOldAscii);
    }

    void ExpectOldFieldsAndRadios() {
        EXPECT_EQ(view.FieldText(id::kHexField), kOldHex);
        EXPECT_EQ(view.FieldText(id::kAsciiField), kOldAscii);
        EXPECT_TRUE(view.IsChecked(id::kVessorId));
        EXPECT_TRUE(view.IsChecked(id::kReadWrite));
        EXPECT_FALSE(view.IsChecked(id::kTi));
    }

    void ExpectFailedRead() {
        EXPECT_EQ(view.errors, std::vector<std::u16string>{u"no answer from reader"});
        EXPECT_FALSE(view.IsPictureShown(id::kReadMark));
        EXPECT_FALSE(view.IsPictureShown(id::kWriteMark));
        EXPECT_EQ(view.busyBegun, 1);
        EXPECT_EQ(view.busyEnded, 1);
        EXPECT_EQ(fields.m_nLabelState, 0);
        ExpectOldFieldsAndRadios();
    }
};

struct AcceptedAnswer {
    const char* name;
    std::string answer;
    bool ti, vessorId, readOnly, readWrite, multipage;
    std::u16string_view hex;  // kOldHex where the field refuses the answer's digits
    std::u16string_view ascii;
};

// A letter that matches no radio leaves its whole group unchecked, as with 'n' and 'N' or type
// 'Q'. Bytes that cannot be shown become spaces in the text field, here 0D, 7F, 99, A0 and FF, and
// decoding stops at the first small letter, so "41424344454647ab" gives "ABCDEFG " while the hex
// field refuses the digits and keeps kOldHex.
const AcceptedAnswer kAcceptedAnswers[] = {
    {"TI read only zeros", "T R 0000000000000000", true, false, true, false, false,
     u"0000000000000000", u"        "},
    {"Vessor ID multipage", "V M 4142434445464748", false, true, false, false, true,
     u"4142434445464748", u"ABCDEFGH"},
    {"undisplayable bytes as spaces", "T W 41420D7F99A0FF43", true, false, false, true, false,
     u"41420D7F99A0FF43", u"AB     C"},
    {"underscore byte", "T W 415F424344454647", true, false, false, true, false,
     u"415F424344454647", u"A_BCDEFG"},
    {"longer line cut to 20", "V W 4142434445464748 and more", false, true, false, true, false,
     u"4142434445464748", u"ABCDEFGH"},
    {"short answer", "T R 4142", true, false, true, false, false, kOldHex, u"AB      "},
    {"small letters end the decoding", "T R 41424344454647ab", true, false, true, false, false,
     kOldHex, u"ABCDEFG "},
    {"lower-case nak is no refusal", "nak", false, false, false, false, false, kOldHex,
     u"        "},
    {"No read is no refusal", "No read", false, false, false, false, false, kOldHex, u"        "},
    {"unknown type letter", "T Q 4142434445464748", true, false, false, false, false,
     u"4142434445464748", u"ABCDEFGH"},
    // Shorter than five characters: no digits at all, and the empty text empties the field.
    {"one letter", "V", false, true, false, false, false, u"________________", u"        "},
};

// All cases share one open port; PrepareOldState restores the window before each.
TEST_F(ReadLabelTest, AcceptedAnswersSetRadiosAndBothFields) {
    OpenPort();
    for (const AcceptedAnswer& c : kAcceptedAnswers) {
        SCOPED_TRACE(c.name);
        PrepareOldState();
        view.errors.clear();
        reader.AnswerNext(c.answer);
        ops.OnReadLabel();
        // Command joins the reader thread, so the command has fully arrived before it is compared.
        EXPECT_EQ(reader.Command(), "RDX 1\r");

        EXPECT_TRUE(view.errors.empty());
        EXPECT_EQ(view.IsChecked(id::kTi), c.ti);
        EXPECT_EQ(view.IsChecked(id::kVessorId), c.vessorId);
        EXPECT_EQ(view.IsChecked(id::kReadOnly), c.readOnly);
        EXPECT_EQ(view.IsChecked(id::kReadWrite), c.readWrite);
        EXPECT_EQ(view.IsChecked(id::kMultipage), c.multipage);
        EXPECT_EQ(view.FieldText(id::kHexField), c.hex);
        EXPECT_EQ(view.FieldText(id::kAsciiField), c.ascii);
        EXPECT_TRUE(view.IsPictureShown(id::kReadMark));
        EXPECT_FALSE(view.IsPictureShown(id::kWriteMark));
        EXPECT_EQ(fields.m_nLabelState, 0);
        EXPECT_TRUE(fields.m_bHexArmed && fields.m_bAsciiArmed);
        ExpectMarksHiddenAndRedrawnFirst();
        // The read finishes with the view's idle call, after busy was begun and ended the same
        // number of times.
        EXPECT_EQ(view.calls.back(), "idle");
        EXPECT_EQ(view.busyBegun, view.busyEnded);
    }
}

TEST_F(ReadLabelTest, RefusalsLeaveFieldsAndRadiosAsTheyWere) {
    OpenPort();
    // Each refusal word is refused also with text after it, and case matters: "No Read" and "NAK"
    // refuse, while "No read" and "nak" were accepted above.
    for (const char* answer : {"XXXXXXXX", "No Read", "NAK", "XXXXXXXX 0000", "No Read, retry",
                               "NAK 4142434445464748"}) {
        SCOPED_TRACE(answer);
        PrepareOldState();
        view.errors.clear();
        view.busyBegun = view.busyEnded = 0;
        reader.AnswerNext(answer);
        ops.OnReadLabel();
        EXPECT_EQ(reader.Command(), "RDX 1\r");
        ExpectFailedRead();
    }
}

TEST_F(ReadLabelTest, NoAnswerWithinTheTimeOut) {
    OpenPort();
    PrepareOldState();
    reader.AnswerNext(std::nullopt);
    const auto start = std::chrono::steady_clock::now();
    ops.OnReadLabel();
    // The read waits at least the whole read time-out before giving up.
    EXPECT_GE(std::chrono::steady_clock::now() - start, kShortTimeouts.read);
    EXPECT_EQ(reader.Command(), "RDX 1\r");
    ExpectFailedRead();
}

TEST_F(ReadLabelTest, ALineThatCameBeforeTheCommandIsNotTakenForTheAnswer) {
    OpenPort();
    // The link already holds this line when the read starts; the read must not take it as its
    // answer, and the reader stays silent afterwards.
    ReaderSendsUnasked("T R 4142434445464748");
    PrepareOldState();
    reader.AnswerNext(std::nullopt);
    ops.OnReadLabel();
    ExpectFailedRead();
}

// Without an open port the read stops after hiding the marks and redrawing: the message names
// link.m_strComPort, busy is never begun, and the state still drops from 2 to 0.
TEST_F(ReadLabelTest, NoPortOpen) {
    PrepareOldState();
    ops.OnReadLabel();
    EXPECT_EQ(view.errors, std::vector<std::u16string>{u"Faild to open COM3"});
    EXPECT_EQ(view.busyBegun, 0);
    EXPECT_EQ(fields.m_nLabelState, 0);
    EXPECT_FALSE(view.IsPictureShown(id::kReadMark));
    EXPECT_FALSE(view.IsPictureShown(id::kWriteMark));
    ExpectOldFieldsAndRadios();
    ExpectMarksHiddenAndRedrawnFirst();
    EXPECT_EQ(view.calls.back(), "redraw");
}

TEST_F(ReadLabelTest, AfterAReadTypingInTheTextFieldEmptiesTheHexField) {
    OpenPort();
    // Both fields start blank; the read fills both without one blanking the other, and typing
    // afterwards still reacts.
    Prepare(u"", u"");
    reader.AnswerNext("V W 4142434445464748");
    ops.OnReadLabel();
    ASSERT_EQ(view.FieldText(id::kHexField), u"4142434445464748");
    ASSERT_EQ(view.FieldText(id::kAsciiField), u"ABCDEFGH");
    ASSERT_TRUE(view.Type(id::kAsciiField, u"Z"));
    EXPECT_EQ(view.FieldText(id::kHexField), u"________________");
    EXPECT_EQ(view.FieldText(id::kAsciiField), u"ZBCDEFGH");
}

}  // namespace
}  // namespace ferrotag::test
