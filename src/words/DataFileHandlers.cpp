/*
 * Saves and loads the word panel's data fields as a transponder file. Both handlers first ask the
 * chooser for a path and show an error when none is chosen. Saving collects each data field's text
 * in word order. Loading writes each line that is present into its field, and shows the write mark
 * only for a file with the full line count.
 */
#include <array>

#include "app/ControlIds.h"
#include "words/TransponderFile.h"
#include "words/WordPanel.h"
#include "words/WordTable.h"

namespace ferrotag {

namespace {
constexpr std::u16string_view kNoFileChosen = u"A File has to be selected";
constexpr std::u16string_view kFileCorrupted = u"File is corrupted";
constexpr std::u16string_view kCannotOpenFile = u"Can't open File";
}  // namespace

void WordPanel::OnBnClickedWriteDataToFile() {
    std::string path;
    if (!chooser_.ChooseTransponderFile(false, path)) {
        view_.ShowError(kNoFileChosen);
        return;
    }
    // One text per word, indexed by word number and read through DataFieldId.
    std::array<std::u16string, words::kWordCount> texts;
    for (int word = 0; word < words::kWordCount; ++word) {
        texts[word] = view_.FieldText(words::DataFieldId(word));
    }
    // A failed save is reported with the same text as a corrupted file.
    if (!SaveTransponderFile(path, texts)) {
        view_.ShowError(kFileCorrupted);
    }
}

void WordPanel::OnBnClickedLoadDataFromFile() {
    view_.ShowPicture(id::kReadMark, false);
    view_.ShowPicture(id::kWriteMark, false);
    std::string path;
    if (!chooser_.ChooseTransponderFile(true, path)) {
        view_.ShowError(kNoFileChosen);
        return;
    }
    const auto file = LoadTransponderFile(path);
    if (!file) {
        view_.ShowError(kCannotOpenFile);
        return;
    }
    // A line the field refuses leaves the field as it was and is no error.
    for (std::size_t word = 0; word < file->lines.size(); ++word) {
        if (const auto& line = file->lines[word]) {
            view_.SetFieldText(words::DataFieldId(static_cast<int>(word)), *line);
        }
    }
    // Lines are applied before this check, so a short file still fills the fields it has and
    // leaves the others; only the marks stay hidden.
    if (file->lines.size() < kTransponderLineCount) {
        view_.ShowError(kFileCorrupted);
        return;
    }
    view_.ShowPicture(id::kReadMark, false);
    view_.ShowPicture(id::kWriteMark, true);
}

}  // namespace ferrotag
