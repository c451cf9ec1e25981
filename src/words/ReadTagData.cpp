#include "app/ControlIds.h"
#include "app/TextConstants.h"
#include "words/BusyCursor.h"
#include "words/WordPanel.h"
#include "words/WordTable.h"
#include "words/WordText.h"

namespace ferrotag {

void WordPanel::OnBnClickedReadTagData() {
    using namespace words;
    state_.m_bWordResultsShown = false;
    view_.ShowPicture(id::kReadMark, false);
    view_.ShowPicture(id::kWriteMark, false);
    for (int word = 0; word < kWordCount; ++word) {
        view_.SetFieldText(DataFieldId(word), g_strEmpty);
    }
    for (int word = 0; word < kWordCount; ++word) {
        view_.SetFieldText(ResultFieldId(word), g_strEmpty);
    }
    view_.RedrawNow();

    if (!link_.IsOpen()) {
        ShowPortNotOpen();
    } else {
        const BusyCursor busy(view_);
        link_.ClearLineEvent();
        CheckForTag();
        for (int word = 0; word < kWordCount; ++word) {
            if (word == kPasswordWord) {
                // The password cannot be read back.
                view_.SetFieldText(DataFieldId(word), g_strUnread);
            } else if (const auto answer = Exchange(u"RD " + DecimalText(word) + u"\r",
                                                    timeouts_.readWord, kWordTextLength)) {
                // As it stands: a text that is no word text is refused by the field.
                view_.SetFieldText(DataFieldId(word), *answer);
                view_.RefreshTerminalOutput();
                link_.ClearLineEvent();
            }
            view_.RedrawNow();
        }
    }

    // Shown after every run, also one that found no port.
    view_.ShowPicture(id::kReadMark, true);
    view_.ShowPicture(id::kWriteMark, false);
    view_.RedrawNow();
}

}  // namespace ferrotag
