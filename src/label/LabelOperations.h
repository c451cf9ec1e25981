#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace ferrotag {

class DialogView;
class SerialLink;
struct LabelFields;

// How long "read" and "write" wait for the reader's answer line.
struct LabelTimeouts {
    std::chrono::milliseconds read{3840};
    std::chrono::milliseconds write{8192};
};

// The "read" and "write" buttons of block 1: one reader transaction each, on the window thread,
// over the window's view, the serial link and the label state. The window owns all three and
// must keep them alive as long as this object.
class LabelOperations {
  public:
    static constexpr std::size_t kReadAnswerWidth = 20;
    static constexpr std::size_t kWriteAnswerWidth = 8;

    LabelOperations(DialogView& view, SerialLink& link, LabelFields& fields,
                    LabelTimeouts timeouts = {});

    // Reads block 1 into the hex field and the text field, and sets the protocol and type
    // radios from the answer.
    void OnReadLabel();
    // Writes block 1 from the hex field, or else from the text field, with the command word
    // that the protocol and type radios select.
    void OnWriteLabel();

    // Sends the read command and waits for its answer line. False when it could not be sent
    // or no line came in time; true otherwise, whatever the line says.
    bool ReadBlockExchange(std::u16string& answer);
    // Sends the write command for the type letter ('T' WD, 'R' WDR, 'W' WDW, 'M' WDM) with
    // sixteen hexadecimal digits; true when the reader answered "ACK". Any other letter has
    // no command word: nothing is sent and the result is false.
    bool WriteBlockExchange(char16_t typeLetter, std::u16string_view data);

  private:
    void HideMarks();

    DialogView& view_;
    SerialLink& link_;
    LabelFields& fields_;
    LabelTimeouts timeouts_;
};

}  // namespace ferrotag
