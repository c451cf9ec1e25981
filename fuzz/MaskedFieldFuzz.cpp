// The masked-field rules under any sequence of program sets, typed keys and deletions: the text
// always has one character per position, each '_' or accepted; a refused set or key changes
// nothing and reports nothing; an accepted set fills from the first position.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "label/MaskedField.h"

using namespace ferrotag;
using fuzz::Require;

namespace {

// Any byte chooses one of seven field kinds; remainder 6 falls to the default, the word-result
// field.
MaskedField PickField(std::uint8_t which) {
    switch (which % 7) {
        case 0:
            return MaskedField::HexField();
        case 1:
            return MaskedField::AsciiField();
        case 2:
            return MaskedField::ArtNoField();
        case 3:
            return MaskedField::ContainerNoField();
        case 4:
            return MaskedField::LabelStateField();
        case 5:
            return MaskedField::WordDataField();
        default:
            return MaskedField::WordResultField();
    }
}

// Checks the rules that must hold after every step: the text has one character per position, and
// emptiness, '_' and IsBlank all agree.
void CheckShape(const MaskedField& field) {
    const std::u16string text = field.Text();
    Require(text.size() == field.Positions(), "one character per position");
    for (std::size_t i = 0; i < text.size(); ++i) {
        Require(text[i] == MaskedField::kEmptyMark || field.IsAccepted(text[i]),
                "every position empty or accepted");
        // IsEmptyAt and the '_' mark must say the same thing at every position.
        Require(field.IsEmptyAt(i) == (text[i] == MaskedField::kEmptyMark), "empty reads as '_'");
    }
    Require(field.IsBlank() == std::all_of(text.begin(), text.end(),
                                           [](char16_t c) { return c == MaskedField::kEmptyMark; }),
            "blank means every position empty");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ByteReader in(data, size);
    // The first input byte chooses the field, and the remaining bytes drive the steps.
    MaskedField field = PickField(in.Byte());
    int changes = 0;
    // The lambda captures the counter by reference, so each change report is counted where the
    // loop can compare it.
    field.SetOnChange([&changes] { ++changes; });
    // The fresh field must already have the right shape before any change.
    CheckShape(field);

    while (!in.Empty()) {
        // Keeps the text and the report count from before the step, so a refusal can be shown to
        // change nothing.
        const std::u16string before = field.Text();
        const int changesBefore = changes;
        bool accepted = false;
        switch (in.Byte() % 3) {
            case 0: {
                // Up to 24 units, which may be more than the field has positions, so too-long sets
                // get tried.
                const std::u16string text = in.Text(24);
                accepted = field.SetText(text);
                // A text fits when it is no longer than the field and each unit is '_' or a
                // character the field accepts.
                const bool fits = text.size() <= field.Positions() &&
                                  std::all_of(text.begin(), text.end(), [&](char16_t c) {
                                      return c == MaskedField::kEmptyMark || field.IsAccepted(c);
                                  });
                Require(accepted == fits, "a set is taken exactly when it fits the field");
                if (accepted) {
                    std::u16string expected = text;
                    // A shorter text is padded with '_' at the end, so "AB" set into four
                    // positions reads "AB__".
                    expected.resize(field.Positions(), MaskedField::kEmptyMark);
                    Require(field.Text() == expected, "a set fills from the first position");
                }
                break;
            }
            case 1: {
                // The position can be up to two past the last one, so keys typed outside the field
                // are tried too.
                const std::size_t pos = in.Byte() % (field.Positions() + 2);
                // The key is any 16-bit unit, including surrogates and control characters.
                const char16_t key = static_cast<char16_t>(in.Unit());
                accepted = field.TypeAt(pos, key);
                if (accepted) {
                    Require(pos < field.Positions(), "no key lands outside the field");
                    const char16_t shown = field.Text()[pos];
                    // An upper-case field may show a lower-case letter a..z as its capital instead
                    // of as typed.
                    Require(shown == key || (field.UpperCase() && key >= u'a' && key <= u'z' &&
                                             shown == key - u'a' + u'A'),
                            "a typed key shows as typed, or as its capital");
                }
                break;
            }
            default: {
                const std::size_t pos = in.Byte() % (field.Positions() + 2);
                const bool wasEmpty = field.IsEmptyAt(pos);
                accepted = field.DeleteAt(pos);
                // Deleting must succeed exactly when the position held a character.
                Require(accepted == !wasEmpty, "a deletion empties a filled position only");
                break;
            }
        }
        // A refused step must leave both the text and the report count as they were.
        if (!accepted) {
            Require(field.Text() == before, "a refused change leaves the text as it was");
            Require(changes == changesBefore, "a refused change reports nothing");
        } else {
            // An accepted step must fire the change callback exactly once, never zero or two
            // times.
            Require(changes == changesBefore + 1, "an accepted change is reported once");
        }
        // The shape rules are checked again after every step, accepted or refused.
        CheckShape(field);
    }
    return 0;
}
