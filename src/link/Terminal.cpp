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
    std::u16string shown = view.OutputText();
    const std::size_t known = link.ReceivedTextLength();
    if (shown.size() > known) {
        link.WriteCommand(std::u16string_view(shown).substr(known));
    }
    link.SetReceivedText(std::move(shown));
}

}  // namespace ferrotag
