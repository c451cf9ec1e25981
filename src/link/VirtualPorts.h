#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ferrotag {

// Where a reader simulator publishes its port: a symbolic link named after the port in
// ${XDG_RUNTIME_DIR}/ferrotag/ports, or /tmp/ferrotag-<uid>/ports without a runtime directory.
std::filesystem::path VirtualPortDirectory();

// The ports published in `directory`, by name, sorted: its symbolic links whose target exists.
// Hidden names (a publisher's temporary links) are skipped; a missing directory lists none.
std::vector<std::string> ListVirtualPorts(const std::filesystem::path& directory);

}  // namespace ferrotag
