/*
 * Runs LabelOperations against sim::ReaderSimulator through a real SerialLink, so reads and writes
 * reach a reader that answers from the transponder it holds. The fixture arms the field reactions
 * before any read: a read fills both fields, and typing afterwards blanks the hex side so the text
 * is what gets written. A read sets the radios from the transponder, and the following write takes
 * its command word from them. The tests compare the command the simulator received and the block
 * it kept with what the fields showed.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "app/ControlIds.h"
#include "label/LabelFields.h"
#include "label/LabelOperations.h"
#include "link/PosixPort.h"
#include "link/SerialLink.h"
#include "readersim/ReaderSimulator.h"
#include "support/FakeDialogView.h"

namespace ferrotag {
namespace {

using namespace std::chrono_literals;

// block1 holds the bytes of "ABCDEFGH", which a read shows as hex "4142434445464748".
sim::HdxTransponder Transponder(char protocol, char type) {
    sim::HdxTransponder hdx;
    hdx.protocol = protocol;
    hdx.type = type;
    hdx.block1 = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
    return hdx;
}

// The operator's round: read, change the text, write, read back, against the simulated reader.
class LabelWithSimulatorTest : public ::testing::Test {
  protected:
    LabelWithSimulatorTest() {
        view.SetFieldChangeHook([this](int fieldId) { fields.OnFieldChanged(fieldId, view); });
        fields.Arm();
    }

    void Open() { ASSERT_TRUE(link.OpenComPort(reader.SlavePath())); }

    sim::ReaderSimulator reader;
    SerialLink link{OpenPosixPort, {}};
    test::FakeDialogView view;
    LabelFields fields;
    LabelOperations ops{view, link, fields, LabelTimeouts{1s, 1s}};
};

TEST_F(LabelWithSimulatorTest, ReadSetsTheChoicesThatTheFollowingWriteNeeds) {
    // types[i] pairs with words[i]: a 'V' transponder of type R, W or M makes the write go out as
    // WDR, WDW or WDM.
    const char types[] = {'R', 'W', 'M'};
    const char* words[] = {"WDR", "WDW", "WDM"};
    Open();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(words[i]);
        reader.SetHdx(Transponder('V', types[i]));
        view.errors.clear();

        ops.OnReadLabel();
        ASSERT_TRUE(view.errors.empty());
        EXPECT_EQ(view.FieldText(id::kAsciiField), u"ABCDEFGH");
        EXPECT_EQ(view.FieldText(id::kHexField), u"4142434445464748");

        // Typing empties the hex field, so the text field is what gets written.
        ASSERT_TRUE(view.Type(id::kAsciiField, u"xy", 6));
        EXPECT_EQ(view.FieldText(id::kHexField), u"________________");
        ops.OnWriteLabel();
        EXPECT_TRUE(view.errors.empty());
        EXPECT_EQ(fields.m_nLabelState, 1);
        // The line is the command word, " 1 ", then the 16 hex digits.
        EXPECT_EQ(reader.ReceivedCommands().back(), std::string(words[i]) + " 1 4142434445467879");
        EXPECT_EQ(reader.Hdx()->block1,
                  (std::array<std::uint8_t, 8>{'A', 'B', 'C', 'D', 'E', 'F', 'x', 'y'}));

        ops.OnReadLabel();
        EXPECT_EQ(view.FieldText(id::kAsciiField), u"ABCDEFxy");
        EXPECT_TRUE(view.IsPictureShown(id::kReadMark));
    }
}

TEST_F(LabelWithSimulatorTest, ACommandWordThatDoesNotFitTheTransponderFails) {
    reader.SetHdx(Transponder('T', 'W'));
    Open();
    ops.OnReadLabel();
    ASSERT_TRUE(view.IsChecked(id::kTi));
    // The operator switches the protocol by hand: WDW goes to a TI transponder.
    view.SetChecked(id::kTi, false);
    view.SetChecked(id::kVessorId, true);
    ops.OnWriteLabel();
    EXPECT_EQ(reader.ReceivedCommands().back(), "WDW 1 4142434445464748");
    EXPECT_EQ(view.errors, std::vector<std::u16string>{u"writing failure!"});
    EXPECT_EQ(fields.m_nLabelState, 2);
}

// No transponder is set, so the read reports no answer and the hex field keeps the text set before
// it.
TEST_F(LabelWithSimulatorTest, NoTransponderInTheField) {
    Open();
    view.SetFieldText(id::kHexField, u"0123456789ABCDEF");
    ops.OnReadLabel();
    EXPECT_EQ(view.errors, std::vector<std::u16string>{u"no answer from reader"});
    EXPECT_EQ(view.FieldText(id::kHexField), u"0123456789ABCDEF");
}

}  // namespace
}  // namespace ferrotag
