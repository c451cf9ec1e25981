#pragma once

namespace ferrotag {

class DialogView;

// The label fields' guards and the outcome of the last label write, with the change reactions
// that keep the hex field and the text field from showing two different values: typing in one
// empties the other. The window routes the change notices of fields 1060, 1050, 1045, 1054 and
// the change or focus of 1047 here.
struct LabelFields {
    // A set guard lets a change of its field empty the other side. All start lowered, so the
    // window's start-up texts cause no reaction; the window raises them with Arm() at its end.
    bool m_bHexArmed = false;
    bool m_bAsciiArmed = false;
    bool m_bArtNoArmed = false;
    bool m_bContainerNoArmed = false;
    // Outcome of the last label write: 0 none, 1 success, 2 failure.
    int m_nLabelState = 0;

    void Arm();

    // The hex field changed: empty the text field and the two decimal fields.
    void OnChangeHexField(DialogView& view);
    // The text field, the art.no or the container no changed: empty the hex field.
    void OnChangeAsciiField(DialogView& view);
    void OnChangeArtNoField(DialogView& view);
    void OnChangeContainerNoField(DialogView& view);
    // The label-state field changed or got the focus.
    void OnChangeLabelStateField();

    // Routes a field change by control identifier; false for a field that has no reaction here.
    bool OnFieldChanged(int fieldId, DialogView& view);
};

}  // namespace ferrotag
