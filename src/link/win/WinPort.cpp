#include "link/win/WinPort.h"

#include <windows.h>

#include "link/PortNames.h"
#include "link/win/WinHandle.h"

namespace ferrotag {
namespace {

constexpr DWORD kPurgeAll = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;
// A transfer that has not completed within this time (output held by flow control, a read whose
// byte was purged) is cancelled and fails.
constexpr DWORD kTransferStallMs = 1000;
constexpr int kFailedWaitsBeforePolling = 3;

// One overlapped operation kind with its own manual-reset event: the receive thread's wait and
// read and the window thread's write never share one.
struct Overlapped {
    Overlapped() : event(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) { ov.hEvent = event.Get(); }
    Overlapped(const Overlapped&) = delete;
    Overlapped& operator=(const Overlapped&) = delete;

    OVERLAPPED* Reset() {
        ov = OVERLAPPED{};
        ov.hEvent = event.Get();
        ::ResetEvent(event.Get());
        return &ov;
    }

    WinHandle event;
    OVERLAPPED ov{};
};

// The port is opened for overlapped I/O. A synchronous handle serialises every call on it: a
// wait for a received byte (WaitCommEvent) would hold back the window thread's writes until a
// byte came. Overlapped, the receive thread's wait is bounded by its own event and time-out and
// the writes go out beside it; reads are only made for bytes that are already waiting, so they
// complete at once. Where the driver's receive event does not work, the wait polls the queue
// in 1 ms sleeps instead.
class WinPort final : public Port {
  public:
    explicit WinPort(WinHandle handle) : handle_(std::move(handle)) {
        // Without the event mask WaitReadable falls back to polling the queue.
        eventsAvailable_ = ::SetCommMask(handle_.Get(), EV_RXCHAR) != 0;
    }
    ~WinPort() override { Close(); }

    bool Purge() override { return handle_ && ::PurgeComm(handle_.Get(), kPurgeAll) != 0; }

    bool SetState(const LineSettings& settings) override {
        LineSettings applied = settings;
        applied.DCBlength = sizeof(DCB);
        return handle_ && ::SetCommState(handle_.Get(), &applied) != 0;
    }

    bool GetState(LineSettings& settings) override {
        settings.DCBlength = sizeof(DCB);
        return handle_ && ::GetCommState(handle_.Get(), &settings) != 0;
    }

    int BytesWaiting() override {
        DWORD errors = 0;
        COMSTAT status{};
        if (!handle_ || !::ClearCommError(handle_.Get(), &errors, &status)) {
            return -1;
        }
        return static_cast<int>(status.cbInQue);
    }

    Readiness WaitReadable(std::chrono::milliseconds timeout) override {
        if (!handle_) {
            return Readiness::HungUp;
        }
        if (!eventsAvailable_) {
            return PollReadable(timeout);
        }
        if (!waitPending_) {
            eventMask_ = 0;
            if (::WaitCommEvent(handle_.Get(), &eventMask_, wait_.Reset())) {
                return Readiness::Readable;
            }
            if (::GetLastError() != ERROR_IO_PENDING) {
                return PollReadable(timeout);
            }
            waitPending_ = true;
        }
        // A wait that times out stays pending and is taken up by the next call.
        const ULONGLONG start = ::GetTickCount64();
        if (::WaitForSingleObject(wait_.event.Get(), static_cast<DWORD>(timeout.count())) !=
            WAIT_OBJECT_0) {
            return Readiness::TimedOut;
        }
        waitPending_ = false;
        DWORD unused = 0;
        if (::GetOverlappedResult(handle_.Get(), &wait_.ov, &unused, FALSE)) {
            failedWaits_ = 0;
            return Readiness::Readable;
        }
        // A driver whose event wait keeps failing (wine on a pseudo-terminal aborts it at once)
        // is polled from then on instead of being asked again and again.
        if (++failedWaits_ >= kFailedWaitsBeforePolling) {
            eventsAvailable_ = false;
        }
        const auto spent = std::chrono::milliseconds(::GetTickCount64() - start);
        return PollReadable(spent < timeout ? timeout - spent : std::chrono::milliseconds(0));
    }

    bool ReadByte(std::uint8_t& byte) override {
        if (!handle_) {
            return false;
        }
        OVERLAPPED* ov = read_.Reset();
        DWORD count = 0;
        if (!::ReadFile(handle_.Get(), &byte, 1, &count, ov) && !Complete(read_, count)) {
            return false;
        }
        return count == 1;
    }

    int WriteByte(std::uint8_t byte) override {
        if (!handle_) {
            return ERROR_INVALID_HANDLE;
        }
        OVERLAPPED* ov = write_.Reset();
        DWORD count = 0;
        if (!::WriteFile(handle_.Get(), &byte, 1, &count, ov) && !Complete(write_, count)) {
            return static_cast<int>(::GetLastError());
        }
        return count == 1 ? 0 : ERROR_WRITE_FAULT;
    }

    void ClearError() override {
        DWORD errors = 0;
        if (handle_) {
            ::ClearCommError(handle_.Get(), &errors, nullptr);
        }
    }

    bool Close() override {
        if (!handle_) {
            return true;
        }
        if (waitPending_) {
            // An empty mask ends the pending wait; the cancel covers a driver that does not.
            ::SetCommMask(handle_.Get(), 0);
            ::CancelIoEx(handle_.Get(), &wait_.ov);
            DWORD unused = 0;
            ::GetOverlappedResult(handle_.Get(), &wait_.ov, &unused, TRUE);
            waitPending_ = false;
        }
        return handle_.Close();
    }

  private:
    // Sleeps in 1 ms steps until a byte waits or the time-out passes.
    Readiness PollReadable(std::chrono::milliseconds timeout) {
        const ULONGLONG end = ::GetTickCount64() + static_cast<ULONGLONG>(timeout.count());
        for (;;) {
            const int waiting = BytesWaiting();
            if (waiting < 0) {
                return Readiness::HungUp;
            }
            if (waiting > 0) {
                return Readiness::Readable;
            }
            if (::GetTickCount64() >= end) {
                return Readiness::TimedOut;
            }
            ::Sleep(1);
        }
    }

    // Finishes a transfer that did not complete at once; false (last error set) when it failed
    // or stalled and was cancelled.
    bool Complete(Overlapped& op, DWORD& count) {
        if (::GetLastError() != ERROR_IO_PENDING) {
            return false;
        }
        if (::WaitForSingleObject(op.event.Get(), kTransferStallMs) != WAIT_OBJECT_0) {
            ::CancelIoEx(handle_.Get(), &op.ov);
            ::GetOverlappedResult(handle_.Get(), &op.ov, &count, TRUE);
            ::SetLastError(ERROR_TIMEOUT);
            return false;
        }
        return ::GetOverlappedResult(handle_.Get(), &op.ov, &count, FALSE) != 0;
    }

    WinHandle handle_;
    bool eventsAvailable_ = false;
    Overlapped wait_;   // receive thread
    Overlapped read_;   // receive thread
    Overlapped write_;  // window thread
    bool waitPending_ = false;
    DWORD eventMask_ = 0;
    int failedWaits_ = 0;
};

}  // namespace

std::wstring WinPortDevicePath(std::string_view name) {
    const std::u16string text = PortNameToText(name);
    return L"\\\\.\\" + std::wstring(text.begin(), text.end());
}

std::unique_ptr<Port> OpenWinPort(std::string_view name) {
    if (name.empty()) {
        return nullptr;
    }
    WinHandle handle(::CreateFileW(WinPortDevicePath(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
    if (!handle) {
        return nullptr;
    }
    DCB state{};
    state.DCBlength = sizeof(DCB);
    if (!::GetCommState(handle.Get(), &state)) {
        return nullptr;  // opened, but no serial device
    }
    return std::make_unique<WinPort>(std::move(handle));
}

}  // namespace ferrotag
