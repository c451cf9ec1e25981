#include "app/ControlIds.h"
#include "app/TextConstants.h"
#include "words/BusyCursor.h"
#include "words/WordPanel.h"
#include "words/WordTable.h"
#include "words/WordText.h"

namespace ferrotag {

void WordPanel::OnBnClickedWriteDataToTag() {
    view_.RedrawNow();
    if (!link_.IsOpen()) {
        ShowPortNotOpen();
        return;
    }
    {
        const words::BusyCursor busy(view_);
        link_.ClearLineEvent();
        CheckForTag();
        view_.RedrawNow();
        state_.m_bWordResultsShown = true;
        for (int word = 0; word < words::kWordCount; ++word) {
            WriteWord(word);
            view_.RedrawNow();
        }
    }
    view_.RedrawNow();
}

// One word of a write run. A result field whose exchange failed keeps its previous text.
void WordPanel::WriteWord(int word) {
    using namespace words;
    const int result = ResultFieldId(word);
    std::u16string text = view_.FieldText(DataFieldId(word));
    if (text == g_strUnread) {
        view_.SetFieldText(result, g_strUnread);
        if (word == kPasswordWord) {
            state_.m_nPasswordState = 1;
        }
        return;
    }
    if (word == kUidWord) {
        // The UID is fixed: read it back instead.
        if (const auto answer = Exchange(u"RD 1\r", timeouts_.readWord, kWordTextLength)) {
            view_.SetFieldText(result, *answer);
            view_.RefreshTerminalOutput();
            link_.ClearLineEvent();
        }
        return;
    }
    if (word == kPasswordWord) {
        // Log in with the password that is about to be written; its outcome does not stop the
        // write, whose own answer then decides the result field.
        if (const auto answer =
                Exchange(u"PWD " + text + u"\r", timeouts_.login, kWordTextLength)) {
            view_.SetFieldText(result, IsAck(*answer) ? std::u16string_view(text) : g_strUnread);
            view_.RefreshTerminalOutput();
            state_.m_nPasswordState = 2;
            link_.ClearLineEvent();
        }
    }

    text = view_.FieldText(DataFieldId(word));
    std::u16string command;
    std::chrono::milliseconds timeout{};
    if (IsProtectionWord(word)) {
        if (text == g_strZeroWord) {
            // Zeros leave the protection as it is.
            view_.SetFieldText(result, g_strZeroWord);
            return;
        }
        command = u"LD " + text + u"\r";
        timeout = timeouts_.protectWord;
    } else {
        command = u"WD " + DecimalText(word) + u" " + text + u"\r";
        timeout = timeouts_.writeWord;
    }
    if (const auto answer = Exchange(command, timeout, kWordTextLength)) {
        view_.SetFieldText(result, IsAck(*answer) ? std::u16string_view(text) : g_strUnread);
        view_.RefreshTerminalOutput();
        link_.ClearLineEvent();
    }
}

}  // namespace ferrotag
