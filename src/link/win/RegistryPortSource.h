#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>

#include "link/PortSource.h"

namespace ferrotag {

// The machine's serial ports as the system lists them: the REG_SZ values of
// HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM, whose data is the port name ("COM3"); the
// value names are not used. Names are handed on as UTF-8, in the registry's order.
class RegistryPortSource final : public PortSource {
  public:
    RegistryPortSource();
    // Another key with values of the same form (tests).
    RegistryPortSource(HKEY root, std::wstring subKey);

    // Nothing when the key cannot be opened (a machine without serial ports). A value whose data
    // or name does not fit the listing's buffers is skipped.
    std::optional<std::vector<std::string>> ListPorts() const override;

  private:
    HKEY root_;
    std::wstring subKey_;
};

// The port name in a value's data: every byte that is not zero, in order, taken as one 8-bit
// character of the ANSI code page. A UTF-16 name of ASCII characters so becomes its own text.
std::u16string PortNameFromRegistryData(std::span<const std::uint8_t> data);

}  // namespace ferrotag
