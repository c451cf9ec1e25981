/*
 * Checks LabelFields, the reactions that keep the hex side and the text side of the label entry
 * apart, driven through a FakeDialogView whose hook passes each accepted field change to
 * OnFieldChanged. The four guard flags start lowered, so texts set before Arm cause no reaction.
 * Once armed, typing in the hex field blanks the text, art.no and container fields, and typing in
 * any of those three blanks only the hex field. A lowered guard or a refused key or text stops the
 * reaction, and any change to the label-state field resets the write outcome.
 */
#include "label/LabelFields.h"

#include <gtest/gtest.h>

#include "app/ControlIds.h"
#include "support/FakeDialogView.h"

namespace ferrotag {
namespace {

// Sixteen underscores: the hex field read back with every position empty.
constexpr std::u16string_view kBlankHex = u"________________";

// The view routes every field change to the reactions, as the window does.
class LabelFieldsTest : public ::testing::Test {
  protected:
    LabelFieldsTest() {
        // SetFieldText goes through this hook too, so only the guard flags decide whether a
        // filled-in text reacts.
        view.SetFieldChangeHook([this](int fieldId) { fields.OnFieldChanged(fieldId, view); });
    }

    // All four fields filled without reactions, then armed, as after a read.
    void FillAllAndArm() {
        view.SetFieldText(id::kHexField, u"4142434445464748");
        view.SetFieldText(id::kAsciiField, u"ABCDEFGH");
        view.SetFieldText(id::kArtNoField, u"1234");
        view.SetFieldText(id::kContainerNoField, u"123456");
        fields.Arm();
    }

    // Reads the guards directly; a reaction that blanks the other side must leave every guard
    // raised.
    bool AllArmed() const {
        return fields.m_bHexArmed && fields.m_bAsciiArmed && fields.m_bArtNoArmed &&
               fields.m_bContainerNoArmed;
    }

    test::FakeDialogView view;
    LabelFields fields;
};

TEST_F(LabelFieldsTest, GuardsStartLoweredSoStartUpTextsCauseNoReaction) {
    EXPECT_FALSE(fields.m_bHexArmed || fields.m_bAsciiArmed || fields.m_bArtNoArmed ||
                 fields.m_bContainerNoArmed);
    // 0 means no write outcome; the write tests expect 1 after success and 2 after failure.
    EXPECT_EQ(fields.m_nLabelState, 0);
    FillAllAndArm();
    EXPECT_EQ(view.FieldText(id::kHexField), u"4142434445464748");
    EXPECT_EQ(view.FieldText(id::kAsciiField), u"ABCDEFGH");
}

TEST_F(LabelFieldsTest, TypingInOneFieldEmptiesTheOtherSide) {
    struct Case {
        const char* name;
        int typedField;
        char16_t key;
        std::u16string_view hex, ascii, artNo, containerNo;  // afterwards
    };
    const Case cases[] = {
        {"hex", id::kHexField, u'0', u"0142434445464748", u"________", u"____", u"______"},
        {"ascii", id::kAsciiField, u'z', kBlankHex, u"zBCDEFGH", u"1234", u"123456"},
        {"art.no", id::kArtNoField, u'9', kBlankHex, u"ABCDEFGH", u"9234", u"123456"},
        {"container no", id::kContainerNoField, u'9', kBlankHex, u"ABCDEFGH", u"1234", u"923456"},
    };
    // The first case fills with the guards still lowered, while the later ones refill already
    // armed; each of their rows expects a blank hex field, which a reaction to the refill would
    // leave as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillAllAndArm();
        // Type puts the key at position 0, so "4142434445464748" becomes "0142434445464748" and
        // "1234" becomes "9234".
        ASSERT_TRUE(view.Type(c.typedField, std::u16string(1, c.key)));
        EXPECT_EQ(view.FieldText(id::kHexField), c.hex);
        EXPECT_EQ(view.FieldText(id::kAsciiField), c.ascii);
        EXPECT_EQ(view.FieldText(id::kArtNoField), c.artNo);
        EXPECT_EQ(view.FieldText(id::kContainerNoField), c.containerNo);
        EXPECT_TRUE(AllArmed());
    }
}

// Each change is refused by the field, so none reaches the hook: the hex field takes no small
// letters or CR, and the text field holds eight positions, not nine.
TEST_F(LabelFieldsTest, RefusedKeysAndTextsCauseNoReaction) {
    FillAllAndArm();
    EXPECT_FALSE(view.Type(id::kHexField, u"a"));
    view.SetFieldText(id::kAsciiField, u"ABCDEFGHI");
    view.SetFieldText(id::kHexField, u"4142\r\n");
    EXPECT_EQ(view.FieldText(id::kHexField), u"4142434445464748");
    EXPECT_EQ(view.FieldText(id::kAsciiField), u"ABCDEFGH");
}

// A lowered guard stops only that field's own reaction; the other side keeps its text in both
// directions.
TEST_F(LabelFieldsTest, ADisarmedFieldDoesNotClearTheOtherSide) {
    FillAllAndArm();
    fields.m_bAsciiArmed = false;
    view.SetFieldText(id::kAsciiField, u"12345678");
    EXPECT_EQ(view.FieldText(id::kHexField), u"4142434445464748");
    fields.m_bAsciiArmed = true;
    fields.m_bHexArmed = false;
    view.SetFieldText(id::kHexField, u"3132333435363738");
    EXPECT_EQ(view.FieldText(id::kAsciiField), u"12345678");
}

TEST_F(LabelFieldsTest, LabelStateFieldChangeResetsTheWriteOutcome) {
    fields.m_nLabelState = 2;
    // The label-state field capitalises 'a', so the key is accepted and reaches the hook.
    view.Type(id::kLabelStateField, u"a");
    EXPECT_EQ(fields.m_nLabelState, 0);
    fields.m_nLabelState = 1;
    fields.OnChangeLabelStateField();  // the focus notice
    EXPECT_EQ(fields.m_nLabelState, 0);
}

TEST_F(LabelFieldsTest, OtherFieldsAreNotRouted) {
    // OnFieldChanged returns false for ids it has no reaction for and true for the ones it
    // handles.
    EXPECT_FALSE(fields.OnFieldChanged(id::kWordData0, view));
    EXPECT_TRUE(fields.OnFieldChanged(id::kLabelStateField, view));
}

}  // namespace
}  // namespace ferrotag
