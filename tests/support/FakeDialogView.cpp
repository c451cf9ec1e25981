/*
 * Implements the recording fake of the dialog view. The constructor builds a masked field for each
 * label field, the login field and 16 word-data and 16 word-result fields. Check and picture
 * states live in maps that read false until set, and each method appends a tag to calls and bumps
 * its counter. Field changes reach calls and the hook only through each masked field's change
 * callback.
 */
#include "support/FakeDialogView.h"

#include "app/ControlIds.h"

namespace ferrotag::test {
namespace {

// Six fixed ids plus 32 word ids, 38 in all; the word fields take consecutive ids from kWordData0
// and kWordResult0.
std::vector<int> MaskedFieldIds() {
    std::vector<int> ids = {id::kHexField,         id::kAsciiField,      id::kArtNoField,
                            id::kContainerNoField, id::kLabelStateField, id::kLoginField};
    for (int n = 0; n < 16; ++n) {
        ids.push_back(id::kWordData0 + n);
        ids.push_back(id::kWordResult0 + n);
    }
    return ids;
}

}  // namespace

// Each field gets the mask ForControl gives for its id. The callback reads hook_ at call time, so
// a hook set later applies to every field.
FakeDialogView::FakeDialogView() {
    for (int fieldId : MaskedFieldIds()) {
        auto [it, inserted] = fields_.emplace(fieldId, *MaskedField::ForControl(fieldId));
        it->second.SetOnChange([this, fieldId] {
            calls.push_back("change " + std::to_string(fieldId));
            if (hook_) {
                hook_(fieldId);
            }
        });
    }
}

// A missing id reads false without adding an entry.
bool FakeDialogView::IsChecked(int id) const {
    auto it = checks_.find(id);
    return it != checks_.end() && it->second;
}

void FakeDialogView::SetChecked(int id, bool checked) {
    checks_[id] = checked;
    calls.push_back((checked ? "check " : "uncheck ") + std::to_string(id));
}

// at() throws for any id that is no masked field.
std::u16string FakeDialogView::FieldText(int id) const {
    return fields_.at(id).Text();
}

// Logs nothing itself; an accepted change is recorded by the constructor's callback.
void FakeDialogView::SetFieldText(int id, std::u16string_view text) {
    fields_.at(id).SetText(text);
}

void FakeDialogView::ShowPicture(int id, bool shown) {
    pictures_[id] = shown;
    calls.push_back((shown ? "show " : "hide ") + std::to_string(id));
}

void FakeDialogView::RedrawNow() {
    ++redraws;
    calls.push_back("redraw");
}

void FakeDialogView::ShowError(std::u16string_view text) {
    errors.emplace_back(text);
    calls.push_back("error");
}

void FakeDialogView::BeginBusy() {
    ++busyBegun;
    calls.push_back("busy");
}

void FakeDialogView::EndBusy() {
    ++busyEnded;
    calls.push_back("idle");
}

void FakeDialogView::RefreshTerminalOutput() {
    ++terminalRefreshes;
    calls.push_back("terminal");
}

MaskedField& FakeDialogView::Field(int id) {
    return fields_.at(id);
}

// pos advances per key; at the first refusal, the keys typed so far stay in the field.
bool FakeDialogView::Type(int id, std::u16string_view keys, std::size_t pos) {
    MaskedField& field = fields_.at(id);
    for (char16_t key : keys) {
        if (!field.TypeAt(pos++, key)) {
            return false;
        }
    }
    return true;
}

// A picture never shown or hidden reads as not shown.
bool FakeDialogView::IsPictureShown(int id) const {
    auto it = pictures_.find(id);
    return it != pictures_.end() && it->second;
}

}  // namespace ferrotag::test
