// Windows variant of words/TransponderFile.cpp: the same contract over the Win32 file calls
// (a new temporary file beside the target, flushed, then moved over it in one step).
#include "words/TransponderFile.h"

#include <windows.h>

#include <array>
#include <cstdio>
#include <random>

#include "link/win/WinHandle.h"
#include "words/TransponderFileFormat.h"

namespace ferrotag {
namespace {

namespace fs = std::filesystem;

// Removes the temporary file unless it was moved into place.
class TemporaryFile {
  public:
    TemporaryFile(fs::path path, WinHandle handle)
        : path_(std::move(path)), handle_(std::move(handle)) {}
    // The handle goes first: it was opened with no sharing, so deleting the file while it stays
    // open would fail.
    ~TemporaryFile() {
        handle_.Close();
        if (!path_.empty()) {
            ::DeleteFileW(path_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    HANDLE Handle() const { return handle_.Get(); }
    bool Close() { return handle_.Close(); }
    // Write-through makes the call return only once the move is on disk; clearing path_ keeps the
    // destructor from deleting the file now at the target.
    bool MoveOver(const fs::path& target) {
        if (!::MoveFileExW(path_.c_str(), target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return false;
        }
        path_.clear();
        return true;
    }

  private:
    fs::path path_;
    WinHandle handle_;
};

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        // At most 1 MiB per call, so the size fits a DWORD; a call that writes nothing counts as a
        // failure, so the loop cannot spin.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

// A symbolic link stays and its target is replaced; when the target cannot be resolved, the link
// path itself is used.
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

std::optional<TemporaryFile> CreateTemporaryBeside(const fs::path& target) {
    std::random_device random;
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::array<char, 32> name{};
        // The name is 13 + 8 + 4 = 25 characters plus its terminator, inside the 32-byte buffer
        // whatever the random value.
        std::snprintf(name.data(), name.size(), ".transponder-%08x.tmp",
                      static_cast<unsigned>(random()));
        fs::path temporary = target;
        // Same directory as the target, so the final move stays on one volume and replaces the
        // target in one step.
        temporary.replace_filename(name.data());
        WinHandle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) {
            return std::optional<TemporaryFile>(std::in_place, std::move(temporary),
                                                std::move(file));
        }
        // Only a name clash is retried, up to eight times; any other error ends the search.
        if (::GetLastError() != ERROR_FILE_EXISTS) {
            break;
        }
    }
    return std::nullopt;
}

}  // namespace

bool SaveTransponderFile(const fs::path& path, std::span<const std::u16string> words) {
    const fs::path target = ReplacedFile(path);
    // An existing file is replaced only when it is a plain file that may be written.
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    // No attributes means there is no file yet, so a new one is made.
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes &
         (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        return false;
    }
    auto temporary = CreateTemporaryBeside(target);
    if (!temporary) {
        return false;
    }
    // Flush, close, then move: the moved file already holds every byte. On any failure the
    // destructor deletes the temporary and the target stays as it was.
    if (!WriteAll(temporary->Handle(), FormatTransponderFile(words)) ||
        !::FlushFileBuffers(temporary->Handle()) || !temporary->Close() ||
        !temporary->MoveOver(target)) {
        return false;
    }
    return true;
}

std::optional<TransponderFileLines> LoadTransponderFile(const fs::path& path) {
    // Read and write sharing let a file that another program holds open still be read.
    const WinHandle file(::CreateFileW(path.c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    // A directory does not open without backup semantics; a pipe or device is no file.
    if (!file || ::GetFileType(file.Get()) != FILE_TYPE_DISK) {
        return std::nullopt;
    }
    TransponderLineSplitter collector;
    std::array<char, 4096> buffer{};
    std::size_t total = 0;
    while (!collector.Full() && total < kMaxTransponderReadBytes) {
        // Example: with 1,048,000 bytes read, wanted is min(4096, 576) = 576, so the bound is
        // never passed.
        const std::size_t wanted = std::min(buffer.size(), kMaxTransponderReadBytes - total);
        DWORD count = 0;
        if (!::ReadFile(file.Get(), buffer.data(), static_cast<DWORD>(wanted), &count, nullptr)) {
            // The rest of the file is lost, the line being read included.
            break;
        }
        // A successful read of zero bytes is the end of the file.
        if (count == 0) {
            collector.Finish();
            break;
        }
        total += count;
        collector.Feed(std::string_view(buffer.data(), count));
    }
    // A loop stopped by the line count or the byte bound skips Finish, so an unfinished line is
    // not kept.
    return TransponderFileLines{collector.Take()};
}

}  // namespace ferrotag
