/*
 * Runs the serial link. OpenComPort gets a port from the opener, applies m_dcb and starts a
 * receive thread that polls the port and feeds bytes to the line assembler. Each completed line is
 * stored under completedMutex_, appended to the bounded received text under receivedMutex_, and
 * passed to the notifier. Only then is it counted as published and signalled through m_hEventCR.
 * The window thread stops the loop with a pause handshake and then an exit handshake before the
 * port is purged and closed. A command clears the line event, writes, and waits in WaitAnswer. The
 * stored, published and clearing counters reject a line that was stored before the clearing.
 */
#include "link/SerialLink.h"

#include <algorithm>
#include <utility>

#include "link/AnsiCodePage.h"
#include "link/ReceivedTextTail.h"

namespace ferrotag {

SerialLink::SerialLink(PortOpener opener, LineNotifier onLine)
    : opener_(std::move(opener)), onLine_(std::move(onLine)) {}

SerialLink::~SerialLink() {
    if (IsOpen()) {
        CloseComPort();
    }
    // After CloseComPort has stopped the thread this returns at once; otherwise it stops a thread
    // that is still joinable.
    StopReceiveThread();
}

bool SerialLink::OpenComPort(std::string_view name) {
    // A missing opener gives no port, so the open fails.
    m_hComm = opener_ ? opener_(name) : nullptr;
    if (!m_hComm) {
        return false;
    }
    m_hComm->Purge();
    // Refused settings start no thread, yet the open still reports success.
    if (m_hComm->SetState(m_dcb)) {
        StartReceiveThread();
    }
    return true;
}

bool SerialLink::CloseComPort() {
    // The thread must end first, since it reads through a raw pointer to this port.
    StopReceiveThread();
    if (!m_hComm) {
        return true;
    }
    m_hComm->Purge();
    // On failure the port stays held: IsOpen stays true and no thread runs.
    if (!m_hComm->Close()) {
        return false;
    }
    m_hComm.reset();
    return true;
}

void SerialLink::StartReceiveThread() {
    // The flags are reset first so a new loop neither exits nor pauses at once; a thread is
    // created only when none is joinable.
    m_bThreadExit = false;
    m_bThreadPause = false;
    m_hEventPause.Reset();
    m_hEventExit.Reset();
    if (!m_hThread.joinable()) {
        m_hThread = std::thread([this] { ReceiveThreadProc(); });
    }
}

void SerialLink::StopReceiveThread() {
    if (!m_hThread.joinable()) {
        return;  // open without reception: nobody would acknowledge
    }
    m_bThreadPause = true;
    // The loop sets the pause event while paused; only after that acknowledgement is exit
    // requested and awaited, and both events are reset for the next start.
    m_hEventPause.WaitForever();
    m_hEventPause.Reset();
    m_bThreadExit = true;
    m_hEventExit.WaitForever();
    m_hEventExit.Reset();
    m_hThread.join();
}

void SerialLink::ReceiveThreadProc() {
    m_szLine.Reset();
    portGone_ = false;
    Port* port = m_hComm.get();  // stored before the thread starts, closed only after it ends
    while (!m_bThreadExit) {
        if (m_bThreadPause) {
            m_hEventPause.Set();
            std::this_thread::sleep_for(kIdleStep);
            continue;
        }
        // Without a port, or after the device went away, the loop only idles until pause or exit;
        // portGone_ is reset only when a thread starts.
        if (port == nullptr || portGone_) {
            std::this_thread::sleep_for(kIdleStep);
            continue;
        }
        const int waiting = port->BytesWaiting();
        if (waiting < 0) {
            portGone_ = true;  // status query fails for good once the device is gone
            continue;
        }
        if (waiting == 0) {
            // Wait for the next byte instead of sleeping, so it is taken the moment it arrives.
            if (port->WaitReadable(kIdleStep) == Port::Readiness::HungUp) {
                portGone_ = true;
            }
            continue;
        }
        std::uint8_t byte = 0;
        // A line is completed only when a byte was read and Take reports that the line is
        // complete.
        if (port->ReadByte(byte) && m_szLine.Take(byte)) {
            CompleteLine();
        }
    }
    m_hEventExit.Set();
}

void SerialLink::CompleteLine() {
    const auto line = m_szLine.CompletedLine();
    {
        std::lock_guard lock(completedMutex_);
        completedLine_.assign(line.begin(), line.end());
        // Counted as stored before publishing, so a clearing in between treats this line as
        // earlier.
        ++linesStored_;
    }
    // The received text takes the line up to a NUL inside it; such a line loses its CR LF there.
    const std::u16string text = AnsiBytesToText(m_szLine.TextPart());
    {
        std::lock_guard lock(receivedMutex_);
        AppendKeepingTail(m_strReceived, text);
        // The count is never reduced by the tail cut, so ReplaceReceivedTextSince can tell which
        // characters came after a snapshot.
        receivedAppended_ += text.size();
    }
    if (onLine_) {
        onLine_();
    }
    {
        std::lock_guard lock(completedMutex_);
        // Published only after the text and the notifier, so WaitAnswer never takes a
        // half-delivered line.
        ++linesPublished_;
    }
    m_hEventCR.Set();
}

int SerialLink::WriteCommand(std::u16string_view text) {
    if (!IsOpen()) {
        return -1;
    }
    int result = 0;
    for (char16_t c : text) {
        // Sends each code unit's low 8 bits, e.g. U+00E9 gives 0xE9 and U+20AC gives 0xAC. The
        // remaining units are still sent after an error.
        const int error = m_hComm->WriteByte(static_cast<std::uint8_t>(c & 0xFF));
        if (error != 0) {
            result = error;
            m_hComm->ClearError();
        }
    }
    return result;
}

void SerialLink::ClearLineEvent() {
    m_hEventCR.Reset();
    std::lock_guard lock(completedMutex_);
    // A line already stored, even if not yet published, counts as earlier than the coming command.
    linesBeforeClear_ = linesStored_;
}

std::optional<std::string> SerialLink::LineSinceClear() const {
    std::lock_guard lock(completedMutex_);
    // E.g. stored 5, cleared at 5, published 5 gives nothing; the next line stores and publishes 6
    // and is returned.
    if (linesPublished_ <= linesBeforeClear_) {
        return std::nullopt;
    }
    return completedLine_;
}

std::optional<std::u16string> SerialLink::WaitAnswer(std::chrono::milliseconds timeout,
                                                     std::size_t width) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    std::optional<std::string> found = LineSinceClear();
    while (!found) {
        // Rounding up makes a remaining fraction of a millisecond still wait 1 ms.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        // On a time-out it checks one last time and then stops.
        if (left.count() <= 0 || !m_hEventCR.Wait(left)) {
            found = LineSinceClear();
            break;
        }
        found = LineSinceClear();
        if (!found) {
            // Set late for a line completed before the clearing: not this command's answer.
            m_hEventCR.Reset();
            found = LineSinceClear();  // a line that completed meanwhile keeps its answer
        }
    }
    if (!found) {
        return std::nullopt;
    }
    std::string line = std::move(*found);
    // Cut to `width`, then at the first NUL; with no NUL, npos keeps the length. "OK\0\r\n" with
    // width 10 gives "OK".
    line.resize(std::min(line.size(), width));
    line.resize(std::min(line.size(), line.find('\0')));
    return AnsiBytesToText(line);
}

std::u16string SerialLink::ReceivedText() const {
    std::lock_guard lock(receivedMutex_);
    return m_strReceived;
}

std::size_t SerialLink::ReceivedTextLength() const {
    std::lock_guard lock(receivedMutex_);
    return m_strReceived.size();
}

void SerialLink::SetReceivedText(std::u16string text) {
    std::lock_guard lock(receivedMutex_);
    m_strReceived = std::move(text);
}

SerialLink::ReceivedSnapshot SerialLink::ReceivedTextSnapshot() const {
    std::lock_guard lock(receivedMutex_);
    return {m_strReceived, receivedAppended_};
}

std::uint64_t SerialLink::ReceivedTextAppended() const {
    std::lock_guard lock(receivedMutex_);
    return receivedAppended_;
}

void SerialLink::ReplaceReceivedTextSince(std::u16string text, std::uint64_t appendedBefore) {
    std::lock_guard lock(receivedMutex_);
    // E.g. 120 appended now and 100 at the snapshot leaves 20 later characters. min keeps a larger
    // appendedBefore from underflowing.
    const std::uint64_t later = receivedAppended_ - std::min(appendedBefore, receivedAppended_);
    const std::size_t kept =
        static_cast<std::size_t>(std::min<std::uint64_t>(later, m_strReceived.size()));
    // Appends the newest `kept` characters of the current text, at most all of it.
    text.append(m_strReceived, m_strReceived.size() - kept, kept);
    m_strReceived = std::move(text);
}

}  // namespace ferrotag
