/*
 * A background thread asks the port how many bytes wait, sleeps kIdleSleep when none do, and
 * otherwise reads one byte and collects it until CR; it then publishes the line under
 * completedMutex_ and sets lineEvent_. WaitAnswer waits on that event and copies out the latest
 * completed line. The constructor blocks until the thread has recorded its id.
 */
#include "SleepPollingClient.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

#include "link/AnsiCodePage.h"

namespace ferrotag::bench {

SleepPollingClient::SleepPollingClient(std::unique_ptr<Port> port)
    : port_(std::move(port)), thread_([this] { Receive(); }) {
    // Once the constructor returns, ReceiveThreadId gives the real id.
    started_.WaitForever();
}

SleepPollingClient::~SleepPollingClient() {
    stop_ = true;
    thread_.join();
}

int SleepPollingClient::WriteCommand(std::u16string_view text) {
    int result = 0;
    for (char16_t c : text) {
        // Only the low byte of each UTF-16 unit is sent; every byte is still tried after an error,
        // and the last error is returned.
        if (const int error = port_->WriteByte(static_cast<std::uint8_t>(c & 0xFF)); error != 0) {
            result = error;
        }
    }
    return result;
}

std::optional<std::u16string> SleepPollingClient::WaitAnswer(std::chrono::milliseconds timeout,
                                                             std::size_t width) {
    if (!lineEvent_.Wait(timeout)) {
        return std::nullopt;
    }
    std::string line;
    {
        std::lock_guard lock(completedMutex_);
        // Only the latest line is kept: a second line completed before this copy replaces the
        // first.
        line = completed_;
    }
    // Cut at width or at the first NUL; find gives npos when there is none, which min passes over.
    // "12345678AB\r\n" with width 8 gives "12345678".
    line.resize(std::min({line.size(), width, line.find('\0')}));
    return AnsiBytesToText(line);
}

void SleepPollingClient::Receive() {
    receiveTid_ = ::gettid();
    started_.Set();
    while (!stop_) {
        const int waiting = port_->BytesWaiting();
        if (waiting <= 0) {
            std::this_thread::sleep_for(kIdleSleep);
            continue;
        }
        std::uint8_t byte = 0;
        if (!port_->ReadByte(byte)) {
            continue;
        }
        if (byte != '\r') {
            line_ += static_cast<char>(byte);
            continue;
        }
        {
            std::lock_guard lock(completedMutex_);
            // The line is published with CR LF in place of its CR.
            completed_ = line_ + "\r\n";
        }
        lineEvent_.Set();
        line_.clear();
    }
}

}  // namespace ferrotag::bench
