/*
 * Locates the per-user directory of simulated ports and lists the published links in it, sorted by
 * name.
 */
#include "link/VirtualPorts.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace ferrotag {

std::filesystem::path VirtualPortDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An unset or empty variable falls back to a per-user directory under /tmp, keyed by the real
    // user id.
    if (runtime != nullptr && *runtime != '\0') {
        return std::filesystem::path(runtime) / "ferrotag" / "ports";
    }
    return std::filesystem::path("/tmp") / ("ferrotag-" + std::to_string(::getuid())) / "ports";
}

std::vector<std::string> ListVirtualPorts(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    std::error_code ec;
    // A missing or unreadable directory sets ec and ends the loop at once, leaving the list empty.
    for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code linkError;
        // A simulator that ended without removing its link leaves it dangling.
        if (name.empty() || name.front() == '.' || !it->is_symlink(linkError) ||
            !std::filesystem::exists(it->path(), linkError)) {
            continue;
        }
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace ferrotag
