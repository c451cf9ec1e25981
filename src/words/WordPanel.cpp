#include "words/WordPanel.h"

#include <utility>

#include "link/AnsiCodePage.h"

namespace ferrotag {

WordPanel::WordPanel(SerialLink& link, DialogView& view, TransponderFileChooser& chooser,
                     WordPanelState& state, WordTimeouts timeouts)
    : link_(link), view_(view), chooser_(chooser), state_(state), timeouts_(std::move(timeouts)) {}

std::optional<std::u16string> WordPanel::Exchange(std::u16string_view command,
                                                  std::chrono::milliseconds timeout,
                                                  std::size_t width) {
    if (link_.WriteCommand(command) != 0) {
        return std::nullopt;
    }
    return link_.WaitAnswer(timeout, width);
}

void WordPanel::ShowPortNotOpen() {
    view_.ShowError(u"Faild to open " + AnsiBytesToText(link_.m_strComPort));
}

}  // namespace ferrotag
