#include "words/WordPanel.h"

#include <utility>

#include "link/PortErrorTexts.h"

namespace ferrotag {

WordPanel::WordPanel(SerialLink& link, DialogView& view, TransponderFileChooser& chooser,
                     WordPanelState& state, WordTimeouts timeouts)
    : link_(link), view_(view), chooser_(chooser), state_(state), timeouts_(std::move(timeouts)) {}

std::optional<std::u16string> WordPanel::Exchange(std::u16string_view command,
                                                  std::chrono::milliseconds timeout,
                                                  std::size_t width) {
    // Every command starts with a clear line event, also after one whose answer never came:
    // a late answer that arrived meanwhile must not be taken for this command's.
    link_.ClearLineEvent();
    if (link_.WriteCommand(command) != 0) {
        return std::nullopt;
    }
    return link_.WaitAnswer(timeout, width);
}

void WordPanel::ShowPortNotOpen() {
    view_.ShowError(FaildToOpenText(link_.m_strComPort));
}

}  // namespace ferrotag
