#include "readersim/PublishedPort.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace ferrotag::sim {

namespace {

[[noreturn]] void Fail(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// mkdir with 0700 when missing; an existing entry must be our own real directory, not a link
// someone else placed in a shared /tmp.
void MakePrivateDirectory(const std::filesystem::path& dir) {
    if (::mkdir(dir.c_str(), 0700) == 0) {
        return;
    }
    if (errno != EEXIST) {
        Fail("mkdir " + dir.string());
    }
    struct stat info {};
    if (::lstat(dir.c_str(), &info) != 0) {
        Fail("lstat " + dir.string());
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
        errno = EPERM;
        Fail("not a directory of this user: " + dir.string());
    }
}

}  // namespace

std::filesystem::path VirtualPortDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != '\0') {
        return std::filesystem::path(runtime) / "ferrotag" / "ports";
    }
    return std::filesystem::path("/tmp") / ("ferrotag-" + std::to_string(::getuid())) / "ports";
}

PublishedPort::PublishedPort(const std::filesystem::path& directory, std::string_view name,
                             std::string target)
    : link_(directory / name), target_(std::move(target)) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos) {
        throw std::invalid_argument("port name must be a plain file name: " + std::string(name));
    }
    MakePrivateDirectory(directory.parent_path());
    MakePrivateDirectory(directory);
    // A temporary link renamed over the name replaces a stale link in one step; process id and
    // this object's address keep the temporary name unique.
    auto temporary = directory / ("." + std::string(name) + "." + std::to_string(::getpid()) + "." +
                                  std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    if (::symlink(target_.c_str(), temporary.c_str()) != 0) {
        Fail("symlink " + temporary.string());
    }
    if (::rename(temporary.c_str(), link_.c_str()) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        Fail("rename " + link_.string());
    }
}

PublishedPort::~PublishedPort() {
    std::error_code ec;
    auto pointsAt = std::filesystem::read_symlink(link_, ec);
    if (!ec && pointsAt == target_) {
        std::filesystem::remove(link_, ec);
    }
}

}  // namespace ferrotag::sim
