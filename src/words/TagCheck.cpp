#include "app/TextConstants.h"
#include "words/WordPanel.h"
#include "words/WordText.h"

namespace ferrotag {

bool WordPanel::SetReaderMode() {
    const std::u16string command = u"TS " + words::DecimalText(state_.m_nTagMode) + u"\r";
    // Only that an answer came counts; its one character is not looked at.
    if (!Exchange(command, timeouts_.tagMode, 1)) {
        return false;
    }
    link_.ClearLineEvent();
    return true;
}

bool WordPanel::QueryTag() {
    const auto answer = Exchange(u"GT\r", timeouts_.queryTag, 8);
    if (!answer) {
        return false;
    }
    link_.ClearLineEvent();
    return words::TrimTrailingWhiteSpace(*answer) != g_strUnread;
}

void WordPanel::CheckForTag() {
    const std::uint8_t mode = state_.m_nTagMode;
    SetReaderMode();
    if (QueryTag()) {
        return;
    }
    // One switch of the mode; a mode that finds the tag is kept for later runs.
    state_.m_nTagMode = mode == 1 ? 0 : 1;
    SetReaderMode();
    if (QueryTag()) {
        return;
    }
    state_.m_nTagMode = mode;
}

}  // namespace ferrotag
