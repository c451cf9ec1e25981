#pragma once

#include <string>

#include "link/SerialLink.h"

namespace ferrotag {

// What the raw terminal needs of the window: the command line and the output edit.
class TerminalView {
  public:
    virtual ~TerminalView() = default;
    virtual std::u16string CommandLineText() const = 0;
    // Selects the whole command line, scrolls its caret into view and gives it the focus.
    virtual void SelectCommandLineAndFocus() = 0;
    virtual std::u16string OutputText() const = 0;
    // The received text as the program last put it into the output edit, with its count.
    virtual SerialLink::ReceivedSnapshot ShownReceivedText() const = 0;
};

// The raw command terminal: a typed line goes out with a CR; text typed after the received text
// in the output edit goes out character by character. What was typed is told apart by the text
// the edit was given, not by the received text now: lines that came in since, or the oldest
// lines dropped from the bounded tail, must neither swallow nor resend anything.
class Terminal {
  public:
    void OnBnClickedSend(SerialLink& link, TerminalView& view);
    void OnEnChangeEditReceived(SerialLink& link, TerminalView& view);

    std::u16string m_strSend;
};

}  // namespace ferrotag
