/*
 * Pins down MaskedField, the fixed-width entry field behind the window's hex, text, number, word
 * and label-state controls. A field has a set number of positions, each empty, which reads back as
 * an underscore, or holding one accepted character. SetText replaces the whole content at once,
 * while TypeAt and DeleteAt change one position. An accepted change fires the change callback
 * once; a refused one fires nothing and keeps the old text. ForControl maps a control id to its
 * field shape, and FakeDialogView forwards only accepted changes to its hook.
 */
#include "label/MaskedField.h"

#include <gtest/gtest.h>

#include "app/ControlIds.h"
#include "support/FakeDialogView.h"

namespace ferrotag {
namespace {

// IsBlank holds only when every position is empty; a short SetText fills from the left, so "ABCD"
// leaves positions 4 to 7 empty.
TEST(MaskedFieldTest, ReadsEveryPositionWithTheEmptyMark) {
    MaskedField hex = MaskedField::HexField();
    EXPECT_EQ(hex.Text(), u"________________");
    EXPECT_TRUE(hex.IsBlank());
    MaskedField ascii = MaskedField::AsciiField();
    ASSERT_TRUE(ascii.SetText(u"ABCD"));
    EXPECT_EQ(ascii.Text(), u"ABCD____");
    EXPECT_FALSE(ascii.IsBlank());
    EXPECT_TRUE(ascii.IsEmptyAt(4));
}

// make builds a fresh field; a refused text must leave reads equal to the start text.
struct SetTextCase {
    const char* name;
    MaskedField (*make)();
    std::u16string_view text;
    bool accepted;
    std::u16string_view reads;  // after setting, from a field holding its start text
};

// The start texts differ from every accepted row, so a refusal shows as the start text surviving.
MaskedField FilledHex() {
    MaskedField f = MaskedField::HexField();
    f.SetText(u"0123456789ABCDEF");
    return f;
}
MaskedField FilledAscii() {
    MaskedField f = MaskedField::AsciiField();
    f.SetText(u"abcdefgh");
    return f;
}
MaskedField FilledWord() {
    MaskedField f = MaskedField::WordDataField();
    f.SetText(u"XXXXXXXX");
    return f;
}

// An empty text or underscores make positions empty instead of being refused; a text longer than
// the positions, or holding a character outside the field's set, refuses the whole text without
// cutting it. The word data field refuses small letters from SetText even though typing
// capitalises them, and the text field takes letters beyond ASCII but no C0 or C1 control
// characters.
const SetTextCase kSetTextCases[] = {
    {"hex full", FilledHex, u"FEDCBA9876543210", true, u"FEDCBA9876543210"},
    {"hex partly", FilledHex, u"0123", true, u"0123____________"},
    {"hex empty text empties", FilledHex, u"", true, u"________________"},
    {"hex underscores are empty positions", FilledHex, u"01_3", true, u"01_3____________"},
    {"hex 17 characters", FilledHex, u"0123456789ABCDEF0", false, u"0123456789ABCDEF"},
    {"hex with CR", FilledHex, u"4142\r\n", false, u"0123456789ABCDEF"},
    {"hex small letters", FilledHex, u"41424344454647ab", false, u"0123456789ABCDEF"},
    {"hex X", FilledHex, u"X", false, u"0123456789ABCDEF"},
    {"ascii spaces and any script", FilledAscii, u"A \u00fc\u0416\u4e2d.", true,
     u"A \u00fc\u0416\u4e2d.__"},
    {"ascii 8 spaces", FilledAscii, u"        ", true, u"        "},
    {"ascii 9 characters", FilledAscii, u"ABCDEFGHI", false, u"abcdefgh"},
    {"ascii control character", FilledAscii, u"AB\tC", false, u"abcdefgh"},
    {"ascii C1 control character", FilledAscii, u"A\u0081", false, u"abcdefgh"},
    {"word upper-case field refuses small letters when set", FilledWord, u"1a2b", false,
     u"XXXXXXXX"},
    {"word partly", FilledWord, u"1A2B", true, u"1A2B____"},
    {"word space", FilledWord, u"1A 2B", false, u"XXXXXXXX"},
    {"art.no decimal", MaskedField::ArtNoField, u"12A", false, u"____"},
    {"art.no too long", MaskedField::ArtNoField, u"12345", false, u"____"},
    {"container no", MaskedField::ContainerNoField, u"123456", true, u"123456"},
    {"label state X", MaskedField::LabelStateField, u"XXXXXXXXXX", true, u"XXXXXXXXXX"},
};

TEST(MaskedFieldTest, SetTextRule) {
    for (const SetTextCase& c : kSetTextCases) {
        SCOPED_TRACE(c.name);
        MaskedField field = c.make();
        int changes = 0;
        // An accepted text counts one change, even when it only empties the field.
        field.SetOnChange([&] { ++changes; });
        EXPECT_EQ(field.SetText(c.text), c.accepted);
        EXPECT_EQ(field.Text(), c.reads);
        EXPECT_EQ(changes, c.accepted ? 1 : 0);
    }
}

// stored is what position 1 holds afterwards, '_' when the key is refused.
struct TypeCase {
    const char* name;
    MaskedField (*make)();
    char16_t key;
    bool accepted;
    char16_t stored;
};

// Upper-case fields capitalise the key before checking it, so word data 'g' becomes 'G' and is
// still refused; the hex and word result fields take no small letters at all.
const TypeCase kTypeCases[] = {
    {"hex capital", MaskedField::HexField, u'A', true, u'A'},
    {"hex small letter refused", MaskedField::HexField, u'a', false, u'_'},
    {"hex G refused", MaskedField::HexField, u'G', false, u'_'},
    {"word data small letter capitalised", MaskedField::WordDataField, u'a', true, u'A'},
    {"word data x capitalised", MaskedField::WordDataField, u'x', true, u'X'},
    {"word data g refused after capitalising", MaskedField::WordDataField, u'g', false, u'_'},
    {"word result small letter refused", MaskedField::WordResultField, u'a', false, u'_'},
    {"word result X", MaskedField::WordResultField, u'X', true, u'X'},
    {"label state capitalised", MaskedField::LabelStateField, u'f', true, u'F'},
    {"decimal digit", MaskedField::ArtNoField, u'7', true, u'7'},
    {"decimal letter refused", MaskedField::ContainerNoField, u'A', false, u'_'},
    {"ascii small letter kept", MaskedField::AsciiField, u'a', true, u'a'},
    {"ascii umlaut", MaskedField::AsciiField, u'\u00fc', true, u'\u00fc'},
    {"ascii space", MaskedField::AsciiField, u' ', true, u' '},
    {"ascii CR refused", MaskedField::AsciiField, u'\r', false, u'_'},
    {"ascii DEL refused", MaskedField::AsciiField, u'\x7f', false, u'_'},
};

TEST(MaskedFieldTest, TypingAcceptsOrRefusesAKey) {
    for (const TypeCase& c : kTypeCases) {
        SCOPED_TRACE(c.name);
        MaskedField field = c.make();
        int changes = 0;
        field.SetOnChange([&] { ++changes; });
        // Position 0 is checked to stay empty, so typing touches only its own position.
        EXPECT_EQ(field.TypeAt(1, c.key), c.accepted);
        EXPECT_EQ(field.Text()[1], c.stored);
        EXPECT_EQ(field.Text()[0], u'_');
        EXPECT_EQ(changes, c.accepted ? 1 : 0);
    }
}

// ArtNoField has positions 0 to 3, so 4 is outside; deleting an already empty position is no
// change either, leaving only SetText and DeleteAt(2) counted, 2 in all.
TEST(MaskedFieldTest, TypingAndDeletingOutsideThePositionsChangesNothing) {
    MaskedField field = MaskedField::ArtNoField();
    int changes = 0;
    field.SetOnChange([&] { ++changes; });
    EXPECT_FALSE(field.TypeAt(4, u'1'));
    EXPECT_FALSE(field.DeleteAt(4));
    EXPECT_FALSE(field.DeleteAt(0));  // already empty
    ASSERT_TRUE(field.SetText(u"1234"));
    EXPECT_TRUE(field.DeleteAt(2));
    EXPECT_EQ(field.Text(), u"12_4");
    EXPECT_EQ(changes, 2);
}

// Only the label-state, login and word data fields are upper-case here; kWordResult0 + 15 has a
// field, kWordResult0 + 16 and the read mark have none.
TEST(MaskedFieldTest, EveryFieldOfTheWindowHasItsShape) {
    struct Shape {
        int id;
        std::size_t positions;
        bool upperCase;
    };
    const Shape shapes[] = {
        {id::kHexField, 16, false},       {id::kAsciiField, 8, false},
        {id::kArtNoField, 4, false},      {id::kContainerNoField, 6, false},
        {id::kLabelStateField, 10, true}, {id::kLoginField, 8, true},
        {id::kWordData0, 8, true},        {id::kWordData0 + 15, 8, true},
        {id::kWordResult0, 8, false},     {id::kWordResult0 + 15, 8, false},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.id);
        auto field = MaskedField::ForControl(s.id);
        ASSERT_TRUE(field.has_value());
        EXPECT_EQ(field->Positions(), s.positions);
        EXPECT_EQ(field->UpperCase(), s.upperCase);
    }
    EXPECT_FALSE(MaskedField::ForControl(id::kReadMark).has_value());
    EXPECT_FALSE(MaskedField::ForControl(id::kWordResult0 + 16).has_value());
}

TEST(FakeDialogViewTest, RoutesAcceptedFieldChangesToTheHook) {
    test::FakeDialogView view;
    std::vector<int> changed;
    view.SetFieldChangeHook([&](int fieldId) { changed.push_back(fieldId); });
    // Seventeen digits are one too many, so this text is refused and never reaches the hook.
    view.SetFieldText(id::kHexField, u"0123456789ABCDEFF");  // refused
    view.SetFieldText(id::kAsciiField, u"AB");
    // Each key is its own change, so "ab" gives two entries for the same id, both capitalised.
    EXPECT_TRUE(view.Type(id::kWordData0 + 3, u"ab"));
    EXPECT_EQ(view.FieldText(id::kWordData0 + 3), u"AB______");
    EXPECT_EQ(changed, (std::vector<int>{id::kAsciiField, id::kWordData0 + 3, id::kWordData0 + 3}));
}

}  // namespace
}  // namespace ferrotag
