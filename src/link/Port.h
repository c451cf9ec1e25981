#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "link/LineSettings.h"

namespace ferrotag {

// One open serial port. The platform's calls live behind this interface (termios here, the
// Win32 comm calls on Windows), so the receive loop and the transaction never see them.
class Port {
  public:
    enum class Readiness { Readable, TimedOut, HungUp };

    virtual ~Port() = default;
    Port() = default;
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;

    // Drops everything queued in both directions.
    virtual bool Purge() = 0;
    // Applies the line settings; false when the device or the platform cannot do them.
    virtual bool SetState(const LineSettings& settings) = 0;
    // Reads the settings in force back into a record.
    virtual bool GetState(LineSettings& settings) = 0;
    // Bytes received and waiting; -1 when the status query itself fails (device gone).
    virtual int BytesWaiting() = 0;
    // Waits until a byte can be read, the device hung up, or the time-out passed.
    virtual Readiness WaitReadable(std::chrono::milliseconds timeout) = 0;
    // Reads one waiting byte; false when nothing could be read.
    virtual bool ReadByte(std::uint8_t& byte) = 0;
    // Writes one byte; 0 on success, else the platform's error code.
    virtual int WriteByte(std::uint8_t byte) = 0;
    // Clears the port's error state after a failed transfer.
    virtual void ClearError() = 0;
    // Closes the device; false when the platform reports a failure. Further calls are no-ops.
    virtual bool Close() = 0;
};

// Opens a port by the name the port list shows; null when the device is missing or busy.
using PortOpener = std::function<std::unique_ptr<Port>(std::string_view name)>;

}  // namespace ferrotag
