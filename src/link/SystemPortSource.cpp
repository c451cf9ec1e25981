#include "link/SystemPortSource.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "link/PortNames.h"
#include "link/VirtualPorts.h"

namespace ferrotag {
namespace {

// The serial core reserves its ports (ttyS0 to ttyS31 and the like) whether a UART answered or
// not; a port without one reports type 0, unknown. Devices without the attribute are real.
bool IsPlaceholderUart(const std::filesystem::path& ttyDir) {
    std::ifstream typeFile(ttyDir / "type");
    int type = 0;
    return typeFile && (typeFile >> type) && type == 0;
}

// The port list text separates names with ';', so a name holding one cannot be listed.
bool IsListableName(const std::string& name) {
    return !name.empty() && name.find(';') == std::string::npos && IsUtf8PortName(name);
}

}  // namespace

SystemPortSource::SystemPortSource()
    : SystemPortSource("/sys/class/tty", "/dev", VirtualPortDirectory()) {}

SystemPortSource::SystemPortSource(std::filesystem::path ttyClass, std::filesystem::path devices,
                                   std::filesystem::path published)
    : ttyClass_(std::move(ttyClass)),
      devices_(std::move(devices)),
      published_(std::move(published)) {}

std::optional<std::vector<std::string>> SystemPortSource::ListPorts() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(ttyClass_, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path& dir = it->path();
        std::string name = dir.filename().string();
        std::error_code statError;
        if (!IsListableName(name) || !std::filesystem::exists(dir / "device", statError) ||
            !std::filesystem::exists(devices_ / name, statError) || IsPlaceholderUart(dir)) {
            continue;
        }
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    for (std::string& name : ListVirtualPorts(published_)) {
        if (IsListableName(name)) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

}  // namespace ferrotag
