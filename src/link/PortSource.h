#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ferrotag {

// Where the port list comes from: the system's serial ports, or a fixed list in tests.
class PortSource {
  public:
    virtual ~PortSource() = default;

    // The port names in the system's order, each as OpenPosixPort takes it; nothing when the
    // system's list cannot be read at all.
    virtual std::optional<std::vector<std::string>> ListPorts() const = 0;
};

}  // namespace ferrotag
