/*
 * Holds a fixed row of positions, each either '_' or a character the field's kind accepts, and
 * changes it only through SetText, TypeAt and DeleteAt. Each of these checks its input first and,
 * when it is accepted, calls the one change callback. The named factories fix each window field's
 * width, accepted kind and capitalising, and ForControl maps a control identifier onto one of
 * them. Refused input leaves the positions untouched and reports nothing.
 */
#include "label/MaskedField.h"

#include <algorithm>

#include "app/ControlIds.h"

namespace ferrotag {
namespace {

bool IsDecimalDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool IsCapitalHexDigit(char16_t c) {
    return IsDecimalDigit(c) || (c >= u'A' && c <= u'F');
}

// One UTF-16 unit per position: control characters, lone surrogate halves and the two
// non-characters at the end of the plane cannot be shown.
bool IsPrintable(char16_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
        return false;
    }
    if (c >= 0xD800 && c <= 0xDFFF) {
        return false;
    }
    return c != 0xFFFE && c != 0xFFFF;
}

char16_t ToCapital(char16_t c) {
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

}  // namespace

MaskedField::MaskedField(std::size_t positions, Accepts accepts, bool upperCase)
    : positions_(positions, kEmptyMark), accepts_(accepts), upperCase_(upperCase) {}

MaskedField MaskedField::HexField() {
    return MaskedField(16, Accepts::HexDigits, false);
}
MaskedField MaskedField::AsciiField() {
    return MaskedField(8, Accepts::Printable, false);
}
MaskedField MaskedField::ArtNoField() {
    return MaskedField(4, Accepts::DecimalDigits, false);
}
MaskedField MaskedField::ContainerNoField() {
    return MaskedField(6, Accepts::DecimalDigits, false);
}
MaskedField MaskedField::LabelStateField() {
    return MaskedField(10, Accepts::WordDigits, true);
}
MaskedField MaskedField::WordDataField() {
    return MaskedField(8, Accepts::WordDigits, true);
}
MaskedField MaskedField::WordResultField() {
    return MaskedField(8, Accepts::WordDigits, false);
}

// The login field shares the word data layout; each of the 16 word data and 16 word result
// controls is found by its offset from the first identifier of its range.
std::optional<MaskedField> MaskedField::ForControl(int id) {
    switch (id) {
        case id::kHexField:
            return HexField();
        case id::kAsciiField:
            return AsciiField();
        case id::kArtNoField:
            return ArtNoField();
        case id::kContainerNoField:
            return ContainerNoField();
        case id::kLabelStateField:
            return LabelStateField();
        case id::kLoginField:
            return WordDataField();
        default:
            break;
    }
    if (id >= id::kWordData0 && id < id::kWordData0 + 16) {
        return WordDataField();
    }
    if (id >= id::kWordResult0 && id < id::kWordResult0 + 16) {
        return WordResultField();
    }
    return std::nullopt;
}

bool MaskedField::IsAccepted(char16_t c) const {
    switch (accepts_) {
        case Accepts::HexDigits:
            return IsCapitalHexDigit(c);
        case Accepts::WordDigits:
            return IsCapitalHexDigit(c) || c == u'X';
        case Accepts::DecimalDigits:
            return IsDecimalDigit(c);
        case Accepts::Printable:
            return IsPrintable(c);
    }
    // Reached only for a value outside the four enumerators, which then accepts nothing.
    return false;
}

bool MaskedField::IsEmptyAt(std::size_t pos) const {
    // A position past the end counts as empty, so DeleteAt refuses it without indexing.
    return pos >= positions_.size() || positions_[pos] == kEmptyMark;
}

bool MaskedField::IsBlank() const {
    return std::all_of(positions_.begin(), positions_.end(),
                       [](char16_t c) { return c == kEmptyMark; });
}

bool MaskedField::SetText(std::u16string_view text) {
    if (text.size() > positions_.size()) {
        return false;
    }
    // '_' passes here even where the kind would refuse it, since it means an empty position;
    // nothing is capitalised, so 'a' is refused even in an upper-case field. For example u"12AB"
    // in the hex field gives "12AB" followed by twelve '_'.
    if (!std::all_of(text.begin(), text.end(),
                     [this](char16_t c) { return c == kEmptyMark || IsAccepted(c); })) {
        return false;
    }
    std::fill(std::copy(text.begin(), text.end(), positions_.begin()), positions_.end(),
              kEmptyMark);
    ReportChange();
    return true;
}

bool MaskedField::TypeAt(std::size_t pos, char16_t c) {
    if (pos >= positions_.size()) {
        return false;
    }
    if (upperCase_) {
        c = ToCapital(c);
    }
    // In the text field '_' is printable, so typing it stores the empty mark and the position then
    // reads as empty.
    if (!IsAccepted(c)) {
        return false;
    }
    positions_[pos] = c;
    ReportChange();
    return true;
}

bool MaskedField::DeleteAt(std::size_t pos) {
    if (IsEmptyAt(pos)) {
        return false;
    }
    positions_[pos] = kEmptyMark;
    ReportChange();
    return true;
}

void MaskedField::ReportChange() const {
    if (onChange_) {
        onChange_();
    }
}

}  // namespace ferrotag
