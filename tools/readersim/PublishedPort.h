#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ferrotag::sim {

// The per-user directory of published ports: ${XDG_RUNTIME_DIR}/ferrotag/ports, or
// /tmp/ferrotag-<uid>/ports when XDG_RUNTIME_DIR is unset or empty.
std::filesystem::path VirtualPortDirectory();

// A symbolic link `name` in `directory` pointing at a pty's slave path: how the program's port
// list finds a simulator. The directory is made (mode 0700) when missing; an existing link of
// the same name (a crashed run's) is replaced. The link is removed on destruction, but only
// while it still points at this port's path, so a newer simulator's link under the same name
// survives.
class PublishedPort {
  public:
    // Throws std::invalid_argument for a name that is not a plain file name and
    // std::system_error when the directory or link cannot be made.
    PublishedPort(const std::filesystem::path& directory, std::string_view name,
                  std::string target);
    ~PublishedPort();
    PublishedPort(const PublishedPort&) = delete;
    PublishedPort& operator=(const PublishedPort&) = delete;

    const std::filesystem::path& LinkPath() const { return link_; }

  private:
    std::filesystem::path link_;
    std::string target_;
};

}  // namespace ferrotag::sim
