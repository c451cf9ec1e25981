/*
 * Keeps the hex field and the text-side fields from showing two different values: a change to the
 * hex field empties the text, art.no and container-number fields, and a change to any of those
 * empties the hex field. Each reaction runs only while its guard is raised. While it empties the
 * other side it lowers that side's guards, because setting a field runs its change reaction;
 * without that, the emptied fields would empty the hex field in turn. OnFieldChanged dispatches a
 * change notice to the matching reaction by control identifier.
 */
#include "label/LabelFields.h"

#include "app/ControlIds.h"
#include "app/TextConstants.h"
#include "label/DialogView.h"

namespace ferrotag {

void LabelFields::Arm() {
    m_bHexArmed = true;
    m_bAsciiArmed = true;
    m_bArtNoArmed = true;
    m_bContainerNoArmed = true;
}

void LabelFields::OnChangeHexField(DialogView& view) {
    if (!m_bHexArmed) {
        return;
    }
    // Disarmed while emptied, so the emptied fields' own reactions do not clear the hex field.
    m_bArtNoArmed = false;
    m_bAsciiArmed = false;
    m_bContainerNoArmed = false;
    view.SetFieldText(id::kArtNoField, g_strEmpty);
    view.SetFieldText(id::kAsciiField, g_strEmpty);
    view.SetFieldText(id::kContainerNoField, g_strEmpty);
    m_bArtNoArmed = true;
    m_bAsciiArmed = true;
    m_bContainerNoArmed = true;
}

namespace {

// The hex guard is passed by reference so this helper lowers and raises the struct's own flag.
void EmptyHexField(bool& hexArmed, DialogView& view) {
    hexArmed = false;
    view.SetFieldText(id::kHexField, g_strEmpty);
    hexArmed = true;
}

}  // namespace

void LabelFields::OnChangeAsciiField(DialogView& view) {
    if (m_bAsciiArmed) {
        EmptyHexField(m_bHexArmed, view);
    }
}

void LabelFields::OnChangeArtNoField(DialogView& view) {
    if (m_bArtNoArmed) {
        EmptyHexField(m_bHexArmed, view);
    }
}

void LabelFields::OnChangeContainerNoField(DialogView& view) {
    if (m_bContainerNoArmed) {
        EmptyHexField(m_bHexArmed, view);
    }
}

// Both a change and the focus clear the shown outcome to "none".
void LabelFields::OnChangeLabelStateField() {
    m_nLabelState = 0;
}

bool LabelFields::OnFieldChanged(int fieldId, DialogView& view) {
    switch (fieldId) {
        case id::kHexField:
            OnChangeHexField(view);
            return true;
        case id::kAsciiField:
            OnChangeAsciiField(view);
            return true;
        case id::kArtNoField:
            OnChangeArtNoField(view);
            return true;
        case id::kContainerNoField:
            OnChangeContainerNoField(view);
            return true;
        case id::kLabelStateField:
            OnChangeLabelStateField();
            return true;
        default:
            // Lets the caller know the identifier has no reaction here.
            return false;
    }
}

}  // namespace ferrotag
