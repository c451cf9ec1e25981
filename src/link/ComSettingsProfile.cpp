/*
 * Maps the serial line settings record to integer entries of the COM_Settings profile section and
 * back. Loading reads each entry with its default and cuts it to its member's width; saving writes
 * the port name and then the same thirteen members as integers.
 */
#include "link/ComSettingsProfile.h"

#include <cstdint>

#include "link/PortNames.h"

namespace ferrotag {
namespace {

std::int32_t Get(const ProfileStore& store, std::string_view entry, std::int32_t defaultValue) {
    return store.GetProfileInt(kComSettingsSection, entry, defaultValue);
}

// The masks keep a stored value from spilling into neighbouring bit-fields: a stored ByteSize of
// 264 loads as 8, and an fParity of 2 loads as 0.
std::uint8_t LowByte(std::int32_t value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}
std::uint32_t LowBit(std::int32_t value) {
    return static_cast<std::uint32_t>(value & 1);
}

}  // namespace

std::u16string LoadStoredPortName(const ProfileStore& store) {
    return store.GetProfileString(kComSettingsSection, "COM_Port");
}

void LoadLineSettings(const ProfileStore& store, LineSettings& s) {
    s.BaudRate = static_cast<std::uint32_t>(Get(store, "Baudrate", 19200));
    s.ByteSize = LowByte(Get(store, "ByteSize", 8));
    s.Parity = LowByte(Get(store, "Parity", 0));
    s.StopBits = LowByte(Get(store, "StopBits", 0));
    s.fBinary = LowBit(Get(store, "fBinary", 1));
    s.fParity = LowBit(Get(store, "fParity", 0));
    s.fOutxCtsFlow = LowBit(Get(store, "fOutxCtsFlow", 0));
    s.fOutxDsrFlow = LowBit(Get(store, "fOutxDsrFlow", 0));
    // fDtrControl is two bits wide, so a stored 5 loads as 1.
    s.fDtrControl = static_cast<std::uint32_t>(Get(store, "fDtrControl", 0) & 3);
    s.fDsrSensitivity = LowBit(Get(store, "fDsrSensitivity", 0));
    s.fTXContinueOnXoff = LowBit(Get(store, "fTXContinueOnXoff", 0));
    s.fOutX = LowBit(Get(store, "fOutX", 0));
    s.fInX = LowBit(Get(store, "fInX", 0));
    // These members have no entries; clearing them gives the same result whatever the record held
    // before.
    s.fNull = 0;
    s.fRtsControl = 0;
    s.fAbortOnError = 0;
    s.ErrorChar = 0;
}

void SaveComSettings(ProfileStore& store, std::string_view portName, const LineSettings& s) {
    if (portName.empty()) {
        return;
    }
    // The cast passes each unsigned value to the store's signed integer form.
    auto put = [&store](std::string_view entry, std::uint32_t value) {
        store.WriteProfileInt(kComSettingsSection, entry, static_cast<std::int32_t>(value));
    };
    store.WriteProfileString(kComSettingsSection, "COM_Port", PortNameToText(portName));
    put("Baudrate", s.BaudRate);
    put("ByteSize", s.ByteSize);
    put("Parity", s.Parity);
    put("StopBits", s.StopBits);
    put("fBinary", s.fBinary);
    put("fParity", s.fParity);
    put("fOutxCtsFlow", s.fOutxCtsFlow);
    put("fOutxDsrFlow", s.fOutxDsrFlow);
    put("fDtrControl", s.fDtrControl);
    put("fDsrSensitivity", s.fDsrSensitivity);
    put("fTXContinueOnXoff", s.fTXContinueOnXoff);
    put("fOutX", s.fOutX);
    put("fInX", s.fInX);
}

}  // namespace ferrotag
