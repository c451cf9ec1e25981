#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "label/DialogView.h"
#include "link/SerialLink.h"
#include "words/TransponderFileChooser.h"
#include "words/WordPanelState.h"
#include "words/WordTimeouts.h"

namespace ferrotag {

// The operations of the EM4305 word panel: the tag check, the read run, the write run and the
// transponder data file. The window owns one and calls the handlers from its button handlers.
// The field texts in the view are the only store of the words; the panel keeps no copy.
//
// Every operation runs to its end on the window thread and blocks it while it waits for the
// reader; each wait is bounded by its time-out, so a silent reader delays but never hangs a run.
class WordPanel {
  public:
    WordPanel(SerialLink& link, DialogView& view, TransponderFileChooser& chooser,
              WordPanelState& state, WordTimeouts timeouts = {});

    // Tag check (TagCheck.cpp).
    bool SetReaderMode();
    bool QueryTag();
    void CheckForTag();

    // "Read Tag Data" (ReadTagData.cpp).
    void OnBnClickedReadTagData();
    // "Write Data toTag" (WriteDataToTag.cpp).
    void OnBnClickedWriteDataToTag();
    // "Write Data to File" and "Load Data from File" (DataFileHandlers.cpp).
    void OnBnClickedWriteDataToFile();
    void OnBnClickedLoadDataFromFile();

  private:
    // Sends one command; its answer cut to `width`, or nothing when it was not sent or not
    // answered in time. The caller clears the line event after an answer it took.
    std::optional<std::u16string> Exchange(std::u16string_view command,
                                           std::chrono::milliseconds timeout, std::size_t width);
    void ShowPortNotOpen();
    void WriteWord(int word);

    SerialLink& link_;
    DialogView& view_;
    TransponderFileChooser& chooser_;
    WordPanelState& state_;
    const WordTimeouts timeouts_;
};

}  // namespace ferrotag
