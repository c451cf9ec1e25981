#include "label/LabelOperations.h"

#include <algorithm>
#include <optional>

#include "app/ControlIds.h"
#include "app/TextConstants.h"
#include "label/BlockCodec.h"
#include "label/DialogView.h"
#include "label/LabelFields.h"
#include "label/MaskedField.h"
#include "link/PortErrorTexts.h"
#include "link/SerialLink.h"

namespace ferrotag {
namespace {

constexpr std::u16string_view kNoAnswer = u"no answer from reader";
constexpr std::u16string_view kWrongFormat = u"wrong dataformat !";
constexpr std::u16string_view kWriteFailure = u"writing failure!";
constexpr std::u16string_view kReadCommand = u"RDX 1\r";
constexpr std::u16string_view kAck = u"ACK";

constexpr std::size_t kProtocolPos = 0;
constexpr std::size_t kTypePos = 2;
constexpr std::size_t kDataPos = 4;

bool IsRefusal(std::u16string_view answer) {
    return answer.starts_with(g_strUnread) || answer.starts_with(g_strNoRead) ||
           answer.starts_with(g_strNak);
}

char16_t LetterAt(std::u16string_view answer, std::size_t pos) {
    return pos < answer.size() ? answer[pos] : u'\0';
}

std::u16string_view TrimTrailingWhiteSpace(std::u16string_view text) {
    const auto end = text.find_last_not_of(u" \t\r\n\v\f");
    return end == std::u16string_view::npos ? std::u16string_view{} : text.substr(0, end + 1);
}

std::optional<std::u16string_view> WriteCommandWord(char16_t typeLetter) {
    switch (typeLetter) {
        case u'T':
            return u"WD";
        case u'R':
            return u"WDR";
        case u'W':
            return u"WDW";
        case u'M':
            return u"WDM";
        default:
            return std::nullopt;
    }
}

// The data a write sends: the hex field when it holds anything, else the text field.
// Nothing when the field that counts is not completely and validly filled.
std::optional<std::u16string> DataToWrite(const DialogView& view) {
    const std::u16string hex = view.FieldText(id::kHexField);
    if (!hex.empty() && hex != g_strUnderscores) {
        if (hex.size() == 2 * kBlockBytes && hex.find(MaskedField::kEmptyMark) == hex.npos) {
            return hex;
        }
        return std::nullopt;
    }
    const std::u16string text = view.FieldText(id::kAsciiField);
    if (text == g_strUnread || text.empty() || text.size() != kBlockBytes ||
        text.find(MaskedField::kEmptyMark) != text.npos) {
        return std::nullopt;
    }
    return LabelTextToHexText(text);
}

}  // namespace

LabelOperations::LabelOperations(DialogView& view, SerialLink& link, LabelFields& fields,
                                 LabelTimeouts timeouts)
    : view_(view), link_(link), fields_(fields), timeouts_(timeouts) {}

void LabelOperations::HideMarks() {
    view_.ShowPicture(id::kReadMark, false);
    view_.ShowPicture(id::kWriteMark, false);
}

bool LabelOperations::ReadBlockExchange(std::u16string& answer) {
    if (link_.WriteCommand(kReadCommand) != 0) {
        return false;
    }
    std::optional<std::u16string> line = link_.WaitAnswer(timeouts_.read, kReadAnswerWidth);
    if (!line) {
        return false;
    }
    answer = std::move(*line);
    link_.ClearLineEvent();
    return true;
}

void LabelOperations::OnReadLabel() {
    fields_.m_nLabelState = 0;
    // Both marks go before the blocking exchange, and nothing repaints during it.
    HideMarks();
    view_.RedrawNow();
    if (!link_.IsOpen()) {
        view_.ShowError(FaildToOpenText(link_.m_strComPort));
        view_.RedrawNow();
        return;
    }
    view_.BeginBusy();
    // A line that arrived earlier must not be taken for the answer.
    link_.ClearLineEvent();

    std::u16string answer;
    if (!ReadBlockExchange(answer) || IsRefusal(answer)) {
        HideMarks();
        view_.ShowError(kNoAnswer);
        view_.EndBusy();
        return;
    }

    const char16_t protocol = LetterAt(answer, kProtocolPos);
    view_.SetChecked(id::kTi, protocol == u'T');
    view_.SetChecked(id::kVessorId, protocol == u'V');
    const char16_t type = LetterAt(answer, kTypePos);
    view_.SetChecked(id::kReadOnly, type == u'R');
    view_.SetChecked(id::kReadWrite, type == u'W');
    view_.SetChecked(id::kMultipage, type == u'M');

    // Shown as it came; a short or malformed answer is refused by the field, which keeps its
    // old text, while the text field still shows what could be decoded.
    const std::u16string hexText =
        answer.size() > kDataPos ? answer.substr(kDataPos) : std::u16string{};
    // Disarmed while filling, so that after a read both fields show the block.
    fields_.m_bHexArmed = false;
    view_.SetFieldText(id::kHexField, hexText);
    fields_.m_bHexArmed = true;

    const std::u16string labelText = HexTextToLabelText(hexText);
    fields_.m_bAsciiArmed = false;
    view_.SetFieldText(id::kAsciiField, labelText);
    fields_.m_bAsciiArmed = true;

    view_.ShowPicture(id::kReadMark, true);
    view_.ShowPicture(id::kWriteMark, false);
    view_.RedrawNow();
    view_.EndBusy();
}

bool LabelOperations::WriteBlockExchange(char16_t typeLetter, std::u16string_view data) {
    bool acknowledged = false;
    // Without a command word the line would be the bare data, which no reader command reads
    // as a write: refused without sending.
    if (const auto word = WriteCommandWord(typeLetter)) {
        std::u16string line(*word);
        line += u" 1 ";
        line += data;
        line += u'\r';
        if (link_.WriteCommand(line) == 0) {
            const auto answer = link_.WaitAnswer(timeouts_.write, kWriteAnswerWidth);
            acknowledged = answer && TrimTrailingWhiteSpace(*answer) == kAck;
        }
    }
    link_.ClearLineEvent();
    return acknowledged;
}

void LabelOperations::OnWriteLabel() {
    fields_.m_nLabelState = 0;
    HideMarks();
    view_.RedrawNow();

    // The entry is judged before the port, so a malformed entry is reported as such even
    // with no port open.
    const std::optional<std::u16string> data = DataToWrite(view_);
    if (!data) {
        HideMarks();
        view_.ShowError(kWrongFormat);
        view_.RedrawNow();
        return;
    }
    if (!link_.IsOpen()) {
        HideMarks();
        view_.ShowError(FaildToOpenText(link_.m_strComPort));
        view_.RedrawNow();
        return;
    }

    view_.BeginBusy();
    link_.ClearLineEvent();
    fields_.m_nLabelState = 0;

    // TI writes with one word for every type; otherwise the type radios decide, later ones
    // winning. With none checked there is no letter, and the exchange refuses the write.
    char16_t typeLetter = u'\0';
    if (view_.IsChecked(id::kTi)) {
        typeLetter = u'T';
    } else {
        if (view_.IsChecked(id::kReadOnly)) {
            typeLetter = u'R';
        }
        if (view_.IsChecked(id::kReadWrite)) {
            typeLetter = u'W';
        }
        if (view_.IsChecked(id::kMultipage)) {
            typeLetter = u'M';
        }
    }

    const bool written = WriteBlockExchange(typeLetter, *data);
    fields_.m_nLabelState = written ? 1 : 2;
    view_.ShowPicture(id::kReadMark, false);
    view_.ShowPicture(id::kWriteMark, written);
    if (!written) {
        view_.ShowError(kWriteFailure);
    }
    view_.RedrawNow();
    view_.EndBusy();
}

}  // namespace ferrotag
