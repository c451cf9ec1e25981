#pragma once

#include <filesystem>

namespace ferrotag {

// Where a reader simulator publishes its port: a symbolic link named after the port in
// ${XDG_RUNTIME_DIR}/ferrotag/ports, or /tmp/ferrotag-<uid>/ports without a runtime directory.
std::filesystem::path VirtualPortDirectory();

}  // namespace ferrotag
