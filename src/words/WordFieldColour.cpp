#include "words/WordFieldColour.h"

#include "app/ControlIds.h"
#include "app/TextConstants.h"
#include "words/WordTable.h"

namespace ferrotag {

std::optional<WordFieldScheme> WordFieldColour(int control, std::u16string_view text,
                                               const WordPanelState& state, bool readOnly) {
    using words::ResultFieldId;
    if (words::IsDataField(control)) {
        return readOnly ? WordFieldScheme::Neutral : WordFieldScheme::Default;
    }
    if (control == id::kLoginField) {
        return WordFieldScheme::Neutral;
    }
    if (!words::IsResultField(control)) {
        return std::nullopt;
    }
    // A skipped login is not judged, whether or not a write run is being shown.
    if (control == ResultFieldId(words::kPasswordWord) && state.m_nPasswordState == 1) {
        return WordFieldScheme::Greyed;
    }
    if (!state.m_bWordResultsShown) {
        return WordFieldScheme::Default;
    }
    // The UID is read back, never written; a protection word of zeros is left alone.
    if (control == ResultFieldId(words::kUidWord)) {
        return WordFieldScheme::Greyed;
    }
    if ((control == ResultFieldId(words::kProtectionWord1) ||
         control == ResultFieldId(words::kProtectionWord2)) &&
        text == g_strZeroWord) {
        return WordFieldScheme::Greyed;
    }
    return text == g_strUnread ? WordFieldScheme::Bad : WordFieldScheme::Good;
}

}  // namespace ferrotag
