#pragma once

#include <QLineEdit>

#include "label/MaskedField.h"

namespace ferrotag {

// An entry field with fixed positions: the widget shows and edits a MaskedField, so typed keys,
// texts set by the program and reading follow the field's rules.
class MaskedLineEdit : public QLineEdit {
    Q_OBJECT
  public:
    MaskedLineEdit(int id, MaskedField field, QWidget* parent);

    int Id() const { return id_; }
    std::u16string FieldText() const { return field_.Text(); }
    // The field's set-text rule; an accepted text is reported through fieldChanged.
    bool SetFieldText(std::u16string_view text);

  signals:
    void fieldChanged(int id);
    void focusGained(int id);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

  private:
    void TypeText(const QString& text);
    void Show(int cursor);

    int id_;
    MaskedField field_;
    int cursorAfterChange_ = 0;  // where the caret goes once the field reports a change
};

}  // namespace ferrotag
