#include "words/TransponderFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <random>
#include <utility>

#include "words/TransponderFileFormat.h"

namespace ferrotag {
namespace {

namespace fs = std::filesystem;

class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { Close(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            Close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes now and reports whether the close succeeded (a deferred write error shows here).
    bool Close() {
        if (fd_ < 0) {
            return true;
        }
        return ::close(std::exchange(fd_, -1)) == 0;
    }

  private:
    int fd_ = -1;
};

// Removes the temporary file unless it was moved into place.
class TemporaryFile {
  public:
    TemporaryFile(fs::path path, UniqueFd fd) : path_(std::move(path)), fd_(std::move(fd)) {}
    ~TemporaryFile() {
        fd_.Close();
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int Fd() const { return fd_.Get(); }
    bool Close() { return fd_.Close(); }
    bool RenameTo(const fs::path& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0) {
            return false;
        }
        path_.clear();
        return true;
    }

  private:
    fs::path path_;
    UniqueFd fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The file a save replaces: the target of a symbolic link rather than the link itself.
fs::path ReplacedFile(const fs::path& path) {
    std::error_code error;
    if (fs::is_symlink(path, error)) {
        fs::path resolved = fs::canonical(path, error);
        if (!error) {
            return resolved;
        }
    }
    return path;
}

// A new file of its own beside `target`, hidden by its leading dot. The name is short and not
// made from the target's, so that a target name near the length limit can still be saved.
std::optional<TemporaryFile> CreateTemporaryBeside(const fs::path& target, mode_t mode) {
    std::random_device random;
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::array<char, 32> name{};
        std::snprintf(name.data(), name.size(), ".transponder-%08x.tmp",
                      static_cast<unsigned>(random()));
        fs::path temporary = target;
        temporary.replace_filename(name.data());
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            return std::optional<TemporaryFile>(std::in_place, std::move(temporary), UniqueFd(fd));
        }
        if (errno != EEXIST && errno != EINTR) {
            break;
        }
    }
    return std::nullopt;
}

// Makes the rename itself durable; the new content already is, so a failure is not reported.
void SyncDirectoryOf(const fs::path& file) {
    const fs::path directory = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const UniqueFd fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) {
        ::fsync(fd.Get());
    }
}

}  // namespace

bool SaveTransponderFile(const fs::path& path, std::span<const std::u16string> words) {
    const fs::path target = ReplacedFile(path);
    // A replaced file keeps its permissions; a new one gets the usual ones less the umask.
    std::optional<mode_t> keptMode;
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode) ||
            ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
            return false;
        }
        keptMode = existing.st_mode & 07777;
    }
    auto temporary = CreateTemporaryBeside(target, keptMode.value_or(0666));
    if (!temporary) {
        return false;
    }
    if (keptMode && ::fchmod(temporary->Fd(), *keptMode) != 0) {
        return false;
    }
    if (!WriteAll(temporary->Fd(), FormatTransponderFile(words)) || ::fsync(temporary->Fd()) != 0 ||
        !temporary->Close() || !temporary->RenameTo(target)) {
        return false;
    }
    SyncDirectoryOf(target);
    return true;
}

std::optional<TransponderFileLines> LoadTransponderFile(const fs::path& path) {
    // Not blocking, so that a named pipe picked by mistake cannot hang the window.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    TransponderLineSplitter collector;
    std::array<char, 4096> buffer{};
    std::size_t total = 0;
    while (!collector.Full() && total < kMaxTransponderReadBytes) {
        const std::size_t wanted = std::min(buffer.size(), kMaxTransponderReadBytes - total);
        const ssize_t count = ::read(fd.Get(), buffer.data(), wanted);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            // The rest of the file is lost, the line being read included.
            break;
        }
        if (count == 0) {
            collector.Finish();
            break;
        }
        total += static_cast<std::size_t>(count);
        collector.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
    }
    return TransponderFileLines{collector.Take()};
}

}  // namespace ferrotag
