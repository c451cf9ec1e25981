#include "link/VirtualPorts.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace ferrotag {

std::filesystem::path VirtualPortDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != '\0') {
        return std::filesystem::path(runtime) / "ferrotag" / "ports";
    }
    return std::filesystem::path("/tmp") / ("ferrotag-" + std::to_string(::getuid())) / "ports";
}

}  // namespace ferrotag
