#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "readersim/ReaderSimulator.h"

namespace ferrotag::sim {

// What the ferrotag-readersim command line asks for.
struct SimulatorOptions {
    static constexpr std::string_view kDefaultPortName = "SIM0";
    static constexpr std::string_view kDefaultUnsolicitedLine = "No Read";

    SimulatorConfig config;
    std::optional<std::chrono::milliseconds> streamPeriod;
    std::string unsolicitedLine{kDefaultUnsolicitedLine};
    bool help = false;
};

class OptionError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

// The arguments after the program name. Defaults: an HDX transponder 'T W 4142434445464748',
// no EM4305, no fault, 19200 baud, published as SIM0. Throws OptionError on anything it does
// not understand.
SimulatorOptions ParseSimulatorOptions(std::span<const std::string_view> args);

std::string_view SimulatorUsage();

}  // namespace ferrotag::sim
