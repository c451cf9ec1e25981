#pragma once

// The kernel's termios2 (any baud rate through BOTHER). This header clashes with <termios.h>:
// include it only in files that do not use the C library's termios.
#include <asm/termbits.h>

#include "link/LineSettings.h"

namespace ferrotag {

// XON and XOFF when the record leaves its characters at zero.
inline constexpr char kDefaultXonChar = 0x11;
inline constexpr char kDefaultXoffChar = 0x13;

// Raw mode as cfmakeraw gives it, kept local (CLOCAL) and receiving (CREAD), reads returning
// what is waiting.
void MakeRawTermios(termios2& t);

// Puts `t` in raw mode and maps the record onto it: speed, character format,
// CTS/RTS flow, Xon/Xoff and parity checking. False, with `t` unspecified, when termios has no
// way to do what the record asks (see the .cpp for the mapping of each member). The modem lines
// DTR and RTS are not part of termios; the caller drives them.
bool LineSettingsToTermios(const LineSettings& settings, termios2& t);

// Reads the termios part of the record back from `t`; members termios has no notion of keep
// their values.
void TermiosToLineSettings(const termios2& t, LineSettings& settings);

// Whether the termios settings that carry the record took effect in `actual` as in `wanted`;
// drivers round odd speeds, and up to 1% off counts as taken.
bool LineSettingsTookEffect(const termios2& wanted, const termios2& actual);

}  // namespace ferrotag
