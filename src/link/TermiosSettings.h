#pragma once

#include "link/LineSettings.h"

namespace ferrotag {

// Raw mode: no echo, no line editing, no CR/LF translation, reads return what is waiting.
void MakeRaw(int fd);

// Maps the line settings record onto the terminal: termios2 for speed (any rate), character
// format and flow control, the modem-line ioctls for DTR and RTS. What is applied is read back,
// since the kernel takes a request of which it could do any part. False, with the terminal left
// as it was, when the record asks for something termios or the device cannot do (TermiosMapping
// lists what that is; a device without modem lines cannot raise DTR or RTS).
bool ApplyLineSettings(int fd, const LineSettings& settings);

// Reads the terminal's state back into a record, the modem lines where the device has them;
// members termios has no notion of keep theirs.
bool ReadLineSettings(int fd, LineSettings& settings);

}  // namespace ferrotag
