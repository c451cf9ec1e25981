#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ferrotag {

// An entry field with a fixed number of positions, each empty or holding one accepted
// character. It reads with every position, '_' for an empty one. The window's widget and the
// test fake both keep their content in one of these, so the rules the operations rely on
// live in one place.
class MaskedField {
  public:
    static constexpr char16_t kEmptyMark = u'_';

    enum class Accepts {
        HexDigits,      // 0-9 A-F
        WordDigits,     // 0-9 A-F X
        DecimalDigits,  // 0-9
        Printable,      // any printable character of any script, space included
    };

    MaskedField(std::size_t positions, Accepts accepts, bool upperCase);

    // The fields of the main window.
    static MaskedField HexField();          // block 1 as 16 hexadecimal digits
    static MaskedField AsciiField();        // block 1 as 8 characters
    static MaskedField ArtNoField();        // 4 decimal digits
    static MaskedField ContainerNoField();  // 6 decimal digits
    static MaskedField LabelStateField();   // 10 word digits, upper-case
    static MaskedField WordDataField();     // word data fields and the login field
    static MaskedField WordResultField();   // word result fields: small letters refused
    // The field behind a control identifier; nothing for a control that is no masked field.
    static std::optional<MaskedField> ForControl(int id);

    std::size_t Positions() const { return positions_.size(); }
    bool UpperCase() const { return upperCase_; }
    bool IsAccepted(char16_t c) const;

    // Every position, '_' for an empty one.
    std::u16string Text() const { return positions_; }
    bool IsEmptyAt(std::size_t pos) const;
    bool IsBlank() const;

    // Accepted when the text is no longer than the field and each character is '_' or
    // accepted: it fills from the first position, the rest become empty. Otherwise the field
    // stays as it was and no change is reported.
    bool SetText(std::u16string_view text);
    // A key typed at a position: small letters become capitals first in an upper-case field;
    // a character the field does not accept is refused.
    bool TypeAt(std::size_t pos, char16_t c);
    // Empties one position; false when it was empty already or out of range.
    bool DeleteAt(std::size_t pos);

    // Called after every accepted change, set or typed.
    void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

  private:
    void ReportChange() const;

    std::u16string positions_;
    Accepts accepts_;
    bool upperCase_;
    std::function<void()> onChange_;
};

}  // namespace ferrotag
