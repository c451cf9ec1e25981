/*
 * Lays a line edit over a MaskedField so every edit goes through the field: key presses, pastes
 * and input-method text become TypeAt or DeleteAt calls, and the widget's text is only rewritten
 * from the field. When the field reports a change, the callback redraws at the caret kept in
 * cursorAfterChange_ and then emits fieldChanged. A refused typed character beeps, and a refused
 * delete redraws. Keys the dialog needs are ignored so that they reach the parent.
 */
#include "ui/MaskedLineEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace ferrotag {

MaskedLineEdit::MaskedLineEdit(int id, MaskedField field, QWidget* parent)
    : QLineEdit(parent), id_(id), field_(std::move(field)) {
    setContextMenuPolicy(Qt::NoContextMenu);  // its paste would go around the field's rules
    setAcceptDrops(false);
    // The widget's length limit equals the field's position count.
    setMaxLength(static_cast<int>(field_.Positions()));
    // Show before reporting, so a change handler sees the field as the user does.
    field_.SetOnChange([this] {
        Show(cursorAfterChange_);
        emit fieldChanged(id_);
    });
    Show(0);
}

bool MaskedLineEdit::SetFieldText(std::u16string_view text) {
    // Text set by the program puts the caret at the start once the change is shown.
    cursorAfterChange_ = 0;
    return field_.SetText(text);
}

void MaskedLineEdit::Show(int cursor) {
    // Signals are blocked so that rewriting the text is not reported as a user edit.
    const QSignalBlocker quiet(this);
    setText(QString::fromStdU16String(field_.Text()));
    setCursorPosition(cursor);
}

void MaskedLineEdit::TypeText(const QString& text) {
    // Typing begins at the selection's start, and the selected text is not removed first.
    int pos = hasSelectedText() ? selectionStart() : cursorPosition();
    for (char16_t c : text.toStdU16String()) {
        // Set before each TypeAt, because the change callback reads it to place the caret.
        cursorAfterChange_ = pos + 1;
        // The first refused character beeps and ends the run; if the third of four pasted
        // characters is refused, the first two stay and the rest is dropped.
        if (isReadOnly() || pos < 0 || !field_.TypeAt(static_cast<std::size_t>(pos), c)) {
            QApplication::beep();
            return;
        }
        ++pos;
    }
}

void MaskedLineEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
        key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        event->ignore();  // the dialog's keys
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        TypeText(QApplication::clipboard()->text());
        return;
    }
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll) ||
        key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        // Backspace acts on the position before the caret and Delete on the one at it; Backspace
        // at position 0 gives -1, which only redraws.
        const int pos = cursorPosition() - (key == Qt::Key_Backspace ? 1 : 0);
        cursorAfterChange_ = std::max(pos, 0);
        if (isReadOnly() || pos < 0 || !field_.DeleteAt(static_cast<std::size_t>(pos))) {
            Show(cursorAfterChange_);
        }
        return;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint()) {
        TypeText(text);
        return;
    }
    // Every other key is ignored, so the base class never edits the text directly.
    event->ignore();
}

void MaskedLineEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty()) {
        TypeText(event->commitString());
    }
    // Accepted even without committed text, so preedit input never reaches the base editor.
    event->accept();
}

void MaskedLineEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    emit focusGained(id_);
}

}  // namespace ferrotag
