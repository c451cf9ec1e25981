#pragma once

#include <cstdint>

#ifdef _WIN32
#include <windows.h>

#include <cstring>

// The per-user store's members carry the names of the platform's profile calls, which
// <windows.h> makes macros (renaming them in some files and not in others).
#undef GetProfileInt
#undef GetProfileString
#undef WriteProfileString
#endif

namespace ferrotag {

#ifdef _WIN32
// On Windows the record is the platform's own DCB, handed to GetCommState and SetCommState as it
// is. The constructor gives it the same start values as elsewhere: 19200 baud, 8 data bits, no
// parity, one stop bit, binary, no flow control, everything else zero.
struct LineSettings : DCB {
    LineSettings() : DCB{} {
        DCBlength = sizeof(DCB);
        BaudRate = 19200;
        fBinary = 1;
        ByteSize = 8;
    }

    friend bool operator==(const LineSettings& a, const LineSettings& b) {
        static_assert(sizeof(DCB) == 28, "DCB holds no padding");
        return std::memcmp(static_cast<const DCB*>(&a), static_cast<const DCB*>(&b), sizeof(DCB)) ==
               0;
    }
};
#else
// The serial line settings record. Member names, widths and meanings follow the DCB record the
// stored settings were written from, so the store and the settings dialog can address them one
// to one. Start values: 19200 baud, 8 data bits, no parity, one stop bit, binary, no flow control.
struct LineSettings {
    std::uint32_t DCBlength = 28;
    std::uint32_t BaudRate = 19200;
    std::uint32_t fBinary : 1 = 1;
    std::uint32_t fParity : 1 = 0;
    std::uint32_t fOutxCtsFlow : 1 = 0;
    std::uint32_t fOutxDsrFlow : 1 = 0;
    std::uint32_t fDtrControl : 2 = 0;  // 0 off, 1 on, 2 handshake
    std::uint32_t fDsrSensitivity : 1 = 0;
    std::uint32_t fTXContinueOnXoff : 1 = 0;
    std::uint32_t fOutX : 1 = 0;
    std::uint32_t fInX : 1 = 0;
    std::uint32_t fErrorChar : 1 = 0;
    std::uint32_t fNull : 1 = 0;
    std::uint32_t fRtsControl : 2 = 0;  // 0 off, 1 on, 2 handshake, 3 toggle
    std::uint32_t fAbortOnError : 1 = 0;
    std::uint32_t fDummy2 : 17 = 0;
    std::uint16_t wReserved = 0;
    std::uint16_t XonLim = 0;
    std::uint16_t XoffLim = 0;
    std::uint8_t ByteSize = 8;
    std::uint8_t Parity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
    std::uint8_t StopBits = 0;  // 0 one, 1 one and a half, 2 two
    char XonChar = 0;
    char XoffChar = 0;
    char ErrorChar = 0;
    char EofChar = 0;
    char EvtChar = 0;
    std::uint16_t wReserved1 = 0;

    friend bool operator==(const LineSettings&, const LineSettings&) = default;
};
#endif

inline constexpr std::uint8_t kNoParity = 0;
inline constexpr std::uint8_t kOddParity = 1;
inline constexpr std::uint8_t kEvenParity = 2;
inline constexpr std::uint8_t kMarkParity = 3;
inline constexpr std::uint8_t kSpaceParity = 4;
inline constexpr std::uint8_t kOneStopBit = 0;
inline constexpr std::uint8_t kOne5StopBits = 1;
inline constexpr std::uint8_t kTwoStopBits = 2;

#ifdef _WIN32
static_assert(kNoParity == NOPARITY && kOddParity == ODDPARITY && kEvenParity == EVENPARITY &&
              kMarkParity == MARKPARITY && kSpaceParity == SPACEPARITY);
static_assert(kOneStopBit == ONESTOPBIT && kOne5StopBits == ONE5STOPBITS &&
              kTwoStopBits == TWOSTOPBITS);
#endif

}  // namespace ferrotag
