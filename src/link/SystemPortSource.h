#pragma once

#include <filesystem>

#include "link/PortSource.h"

namespace ferrotag {

// The machine's serial ports: the kernel's tty devices that have a device behind them and a node
// under /dev (ttyUSB, ttyACM, ttyAMA, the ttyS ports whose UART was found, ...), then the ports a
// reader simulator published. Names are the short ones the system uses ("ttyUSB0", "SIM0").
class SystemPortSource final : public PortSource {
  public:
    SystemPortSource();
    // Other roots for the tty class, the device nodes and the published ports (tests).
    SystemPortSource(std::filesystem::path ttyClass, std::filesystem::path devices,
                     std::filesystem::path published);

    // Never fails: a system without a tty class lists only what was published.
    std::optional<std::vector<std::string>> ListPorts() const override;

  private:
    std::filesystem::path ttyClass_;
    std::filesystem::path devices_;
    std::filesystem::path published_;
};

}  // namespace ferrotag
