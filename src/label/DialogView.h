#pragma once

#include <string>
#include <string_view>

namespace ferrotag {

// The few operations of the main window that the block-1 and word-panel operations use.
// Controls are addressed by their identifiers (app/ControlIds.h). The window implements it;
// tests use a recording fake.
class DialogView {
  public:
    virtual ~DialogView() = default;

    // Radio buttons and check boxes. Setting a check does not count as a click.
    virtual bool IsChecked(int id) const = 0;
    virtual void SetChecked(int id, bool checked) = 0;

    // Masked fields read every position, '_' for an empty one. Setting applies the field's
    // set-text rule (a refused text leaves the field unchanged and reports no change); an
    // accepted text is reported as a change of the field, which runs its change reaction.
    virtual std::u16string FieldText(int id) const = 0;
    virtual void SetFieldText(int id, std::u16string_view text) = 0;

    virtual void ShowPicture(int id, bool shown) = 0;
    // Repaints the window at once; the event loop does not run while an operation blocks.
    virtual void RedrawNow() = 0;
    // Modal message box: caption "Error", error icon, one OK button.
    virtual void ShowError(std::u16string_view text) = 0;
    virtual void BeginBusy() = 0;
    virtual void EndBusy() = 0;
    // Puts the whole received text into the terminal output and scrolls to its last line.
    virtual void RefreshTerminalOutput() = 0;
};

}  // namespace ferrotag
