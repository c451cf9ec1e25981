#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "link/LineAssembler.h"
#include "link/LineSettings.h"
#include "link/ManualResetEvent.h"
#include "link/Port.h"

namespace ferrotag {

// The one serial port to the reader, its receive thread and the command/answer transaction.
//
// The receive thread turns the reader's bytes into CR-ended lines. For each completed line it
// publishes a copy of the line, appends it to the received text, calls the line notifier (the
// window queues a refresh of the terminal output from it) and sets the line event, in that order,
// so a command woken by the event always finds its whole line.
//
// Everything but the receive loop runs on the window thread: open, close, WriteCommand,
// WaitAnswer. The received text is the only state both threads touch outside the hand-over of
// the completed line; both are guarded by their own short-held locks.
class SerialLink {
  public:
    using LineNotifier = std::function<void()>;

    static constexpr std::size_t kMaxLineBytes = LineAssembler::kMaxLineBytes;
    // How long the receive loop waits for a byte before it looks at its flags again.
    static constexpr std::chrono::milliseconds kIdleStep{5};

    SerialLink(PortOpener opener, LineNotifier onLine);
    ~SerialLink();
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    // Opens the named port, purges it and applies m_dcb; only when the settings are taken does a
    // receive thread start. False when the port could not be opened at all. A port whose
    // settings were refused counts as open (commands go out) but no answer can arrive.
    bool OpenComPort(std::string_view name);
    // Stops the receive thread, purges and closes the port. False when closing failed; the port
    // then stays held (and open) without reception.
    bool CloseComPort();
    bool IsOpen() const { return m_hComm != nullptr; }
    bool IsReceiving() const { return m_hThread.joinable(); }
    // The open port, for reading and applying settings while it is open; null when closed.
    Port* OpenPort() { return m_hComm.get(); }

    // Sends the text, one write per character (its low 8 bits). 0 when every byte was written,
    // -1 when no port is open, else the platform error of the last failed write.
    int WriteCommand(std::u16string_view text);
    // Waits for the line event; then the first `width` bytes of the last completed line with its
    // CR LF, cut at a NUL, as text. Nothing when no line completed in time.
    std::optional<std::u16string> WaitAnswer(std::chrono::milliseconds timeout, std::size_t width);
    // Clears the line event before a command, so an earlier line is not taken for its answer.
    // Also a line whose event is set only after this call (the receive thread completes a line,
    // then notifies, then sets the event) counts as earlier.
    void ClearLineEvent();

    // The lines received since start or the last clearing, each followed by CR LF: their
    // newest part, as the receive loop drops the oldest whole lines to keep the text within
    // kReceivedTextLimit (link/ReceivedTextTail.h). A text set here is kept as it is until
    // the next line comes in.
    std::u16string ReceivedText() const;
    std::size_t ReceivedTextLength() const;
    void SetReceivedText(std::u16string text);

    // The received text together with the number of characters the receive loop had appended
    // up to then, taken under one lock. The terminal keeps the snapshot it shows, so it can
    // tell what was typed from what came in after it was shown.
    struct ReceivedSnapshot {
        std::u16string text;
        std::uint64_t appended = 0;
    };
    ReceivedSnapshot ReceivedTextSnapshot() const;
    std::uint64_t ReceivedTextAppended() const;
    // Sets the received text to `text` followed by what the receive loop appended after the
    // snapshot whose count was `appendedBefore` (as much of it as the tail still holds), so
    // lines that came in meanwhile are not lost.
    void ReplaceReceivedTextSince(std::u16string text, std::uint64_t appendedBefore);

    LineSettings m_dcb;        // applied at every open
    std::string m_strComPort;  // name of the selected port

  private:
    void StartReceiveThread();
    void StopReceiveThread();
    void ReceiveThreadProc();
    void CompleteLine();
    // The last completed line when it completed after the last clearing.
    std::optional<std::string> LineSinceClear() const;

    PortOpener opener_;
    LineNotifier onLine_;

    std::unique_ptr<Port> m_hComm;
    std::thread m_hThread;
    std::atomic<bool> m_bThreadExit{true};
    std::atomic<bool> m_bThreadPause{false};
    ManualResetEvent m_hEventPause;
    ManualResetEvent m_hEventExit;
    ManualResetEvent m_hEventCR;

    // Owned by the receive thread.
    LineAssembler m_szLine;
    bool portGone_ = false;

    // The last completed line with its CR LF, handed to WaitAnswer.
    mutable std::mutex completedMutex_;
    std::string completedLine_;
    // Lines stored in completedLine_, and lines that have also reached the received text and
    // the notifier: a waiting command takes a line only once it is published, and only when it
    // was stored after the last clearing.
    std::uint64_t linesStored_ = 0;
    std::uint64_t linesPublished_ = 0;
    std::uint64_t linesBeforeClear_ = 0;  // linesStored_ at the last ClearLineEvent

    mutable std::mutex receivedMutex_;
    std::u16string m_strReceived;
    std::uint64_t receivedAppended_ = 0;  // characters the receive loop appended, ever
};

}  // namespace ferrotag
