/*
 * Sends terminal input over the link: the command line with a CR appended, and characters typed
 * into the output edit.
 */
#include "link/Terminal.h"

namespace ferrotag {

void Terminal::OnBnClickedSend(SerialLink& link, TerminalView& view) {
    m_strSend = view.CommandLineText();
    m_strSend += u'\r';
    if (link.WriteCommand(m_strSend) == 0) {
        view.SelectCommandLineAndFocus();
    }
}

void Terminal::OnEnChangeEditReceived(SerialLink& link, TerminalView& view) {
    std::u16string edit = view.OutputText();
    const SerialLink::ReceivedSnapshot shown = view.ShownReceivedText();
    // A shown text of 10 characters and an edit of 12: the last 2 were typed and are sent.
    if (edit.size() > shown.text.size()) {
        link.WriteCommand(std::u16string_view(edit).substr(shown.text.size()));
    }
    link.ReplaceReceivedTextSince(std::move(edit), shown.appended);
}

}  // namespace ferrotag
