#pragma once

#include <string>

#include "link/SerialLink.h"
#include "link/Terminal.h"

namespace ferrotag::test {

// The terminal's part of the window: remembers what it last showed, as the window does.
class FakeTerminalView : public TerminalView {
  public:
    std::u16string CommandLineText() const override { return command; }
    void SelectCommandLineAndFocus() override { ++focused; }
    std::u16string OutputText() const override { return output; }
    SerialLink::ReceivedSnapshot ShownReceivedText() const override { return shown; }

    // The program puts the received text into the output edit (its change handler is not
    // called for that, as in the window).
    void Refresh(const SerialLink& link) {
        shown = link.ReceivedTextSnapshot();
        output = shown.text;
    }

    // The operator changes the output edit to `text`; the change handler runs.
    void Edit(Terminal& terminal, SerialLink& link, std::u16string text) {
        output = std::move(text);
        terminal.OnEnChangeEditReceived(link, *this);
        shown.text = output;
    }

    std::u16string command;
    std::u16string output;
    SerialLink::ReceivedSnapshot shown;
    int focused = 0;
};

}  // namespace ferrotag::test
