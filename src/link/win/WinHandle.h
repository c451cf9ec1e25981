#pragma once

#include <windows.h>

#include <utility>

namespace ferrotag {

// Owns one kernel handle (file, event); closes it on destruction. Null and
// INVALID_HANDLE_VALUE both count as no handle, as the platform's calls return either.
class WinHandle {
  public:
    WinHandle() = default;
    explicit WinHandle(HANDLE handle) : handle_(handle) {}
    ~WinHandle() { Close(); }
    WinHandle(WinHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    WinHandle& operator=(WinHandle&& other) noexcept {
        if (this != &other) {
            Close();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    WinHandle(const WinHandle&) = delete;
    WinHandle& operator=(const WinHandle&) = delete;

    HANDLE Get() const { return handle_; }
    bool Valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    explicit operator bool() const { return Valid(); }

    // Closes now; false when the platform reports a failure. The handle is given up either way.
    bool Close() {
        if (!Valid()) {
            handle_ = nullptr;
            return true;
        }
        return ::CloseHandle(std::exchange(handle_, nullptr)) != 0;
    }

  private:
    HANDLE handle_ = nullptr;
};

}  // namespace ferrotag
