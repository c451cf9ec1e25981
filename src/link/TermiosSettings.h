#pragma once

#include "link/LineSettings.h"

namespace ferrotag {

// Raw mode: no echo, no line editing, no CR/LF translation, reads return what is waiting.
void MakeRaw(int fd);

// Maps the line settings record onto the terminal's termios state. False, with the device left
// as it was, when the record asks for something termios or the device cannot do.
bool ApplyLineSettings(int fd, const LineSettings& settings);

// Reads the terminal's state back into a record (members termios has no notion of keep theirs).
bool ReadLineSettings(int fd, LineSettings& settings);

}  // namespace ferrotag
