#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "label/DialogView.h"
#include "label/MaskedField.h"

namespace ferrotag::test {

// A recording stand-in for the main window: one masked field per field of the window (label
// fields, word data and result fields, login field), free check states and picture states,
// and a record of messages, busy cursor and redraws.
class FakeDialogView : public DialogView {
  public:
    // Called with the field's identifier after every accepted change of a field, set or typed,
    // the way the window routes a field change to its change handler.
    using FieldChangeHook = std::function<void(int id)>;

    FakeDialogView();
    FakeDialogView(const FakeDialogView&) = delete;
    FakeDialogView& operator=(const FakeDialogView&) = delete;

    bool IsChecked(int id) const override;
    void SetChecked(int id, bool checked) override;
    // Throws std::out_of_range for an identifier that is no masked field.
    std::u16string FieldText(int id) const override;
    void SetFieldText(int id, std::u16string_view text) override;
    void ShowPicture(int id, bool shown) override;
    void RedrawNow() override;
    void ShowError(std::u16string_view text) override;
    void BeginBusy() override;
    void EndBusy() override;
    void RefreshTerminalOutput() override;

    void SetFieldChangeHook(FieldChangeHook hook) { hook_ = std::move(hook); }
    // Direct access, e.g. to type into a field as the operator would.
    MaskedField& Field(int id);
    // Types the characters one after the other from position `pos`; false at the first refusal.
    bool Type(int id, std::u16string_view keys, std::size_t pos = 0);
    bool IsPictureShown(int id) const;

    // Messages in the order shown.
    std::vector<std::u16string> errors;
    int busyBegun = 0;
    int busyEnded = 0;
    int redraws = 0;
    int terminalRefreshes = 0;
    // Every call in order: "redraw", "busy", "idle", "error", "show <id>", "hide <id>",
    // "change <id>" (accepted field changes, before the hook runs), "check <id>",
    // "uncheck <id>", "terminal".
    std::vector<std::string> calls;

  private:
    std::map<int, MaskedField> fields_;
    std::map<int, bool> checks_;
    std::map<int, bool> pictures_;
    FieldChangeHook hook_;
};

}  // namespace ferrotag::test
