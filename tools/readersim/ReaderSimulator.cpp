/*
 * Runs a simulated reader on a pty from a single service thread. Public methods take mutex_ only
 * to record requests or copy snapshots, then write to the eventfd to wake the thread. In Serve the
 * thread takes those requests and reads commands from the master, turning each CR-terminated line
 * into a queued reply through the model and the chosen fault. Queued bytes are written once their
 * release time and, for paced entries, the line timing allow. Counters, commands and request flags
 * are shared under mutex_, and changed_ is notified when they move. Callbacks run on the service
 * thread with mutex_ released.
 */
#include "readersim/ReaderSimulator.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <system_error>

namespace ferrotag::sim {

namespace {

constexpr char kCr = '\r';

// Negative durations clamp to zero, so a deadline already past makes ppoll return at once.
timespec ToTimespec(std::chrono::nanoseconds d) {
    if (d.count() < 0) {
        d = {};
    }
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(d);
    return timespec{static_cast<time_t>(seconds.count()), static_cast<long>((d - seconds).count())};
}

}  // namespace

// The model, fault and pty are set up before the thread starts, so Serve never races the
// constructor; if Open throws, no thread exists yet.
ReaderSimulator::ReaderSimulator(SimulatorConfig config)
    : config_(std::move(config)),
      timing_(config_.baud),
      wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      random_(config_.seed) {
    if (!wake_.IsOpen()) {
        throw std::system_error(errno, std::generic_category(), "eventfd");
    }
    model_.SetHdx(config_.hdx);
    model_.SetEm4305(config_.em4305);
    runFault_ = config_.fault;
    Open();
    thread_ = std::thread([this] { Serve(); });
}

// stop_ is set under the lock before Wake, so the next pass of the loop sees it and leaves; join
// also waits for any callback in progress.
ReaderSimulator::~ReaderSimulator() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    Wake();
    thread_.join();
}

std::string ReaderSimulator::SlavePath() const {
    std::lock_guard lock(mutex_);
    return slavePath_;
}

std::optional<std::filesystem::path> ReaderSimulator::PublishedLink() const {
    std::lock_guard lock(mutex_);
    return linkPath_;
}

std::optional<HdxTransponder> ReaderSimulator::Hdx() const {
    std::lock_guard lock(mutex_);
    return model_.Hdx();
}

void ReaderSimulator::SetHdx(std::optional<HdxTransponder> hdx) {
    std::lock_guard lock(mutex_);
    model_.SetHdx(std::move(hdx));
}

std::optional<Em4305Transponder> ReaderSimulator::Em4305() const {
    std::lock_guard lock(mutex_);
    return model_.Em4305();
}

void ReaderSimulator::SetEm4305(std::optional<Em4305Transponder> em) {
    std::lock_guard lock(mutex_);
    model_.SetEm4305(std::move(em));
}

unsigned ReaderSimulator::ReaderMode() const {
    std::lock_guard lock(mutex_);
    return model_.ReaderMode();
}

void ReaderSimulator::SetFault(const Fault& fault) {
    std::lock_guard lock(mutex_);
    runFault_ = fault;
}

void ReaderSimulator::QueueFault(const Fault& fault, std::size_t count) {
    std::lock_guard lock(mutex_);
    // Each queued fault is used by exactly one later command, in order, ahead of runFault_; a
    // count of zero adds nothing.
    queuedFaults_.insert(queuedFaults_.end(), count, fault);
}

void ReaderSimulator::ClearFaults() {
    std::lock_guard lock(mutex_);
    runFault_ = Fault{};
    queuedFaults_.clear();
}

void ReaderSimulator::SendUnsolicited(std::string line) {
    {
        std::lock_guard lock(mutex_);
        pendingUnsolicited_.push_back(std::move(line));
    }
    Wake();
}

void ReaderSimulator::StartUnsolicitedStream(std::chrono::milliseconds period, std::string line) {
    {
        std::lock_guard lock(mutex_);
        // The period is raised to at least 1 ms so a zero or negative period cannot make the loop
        // spin.
        requestedStream_ = Stream{std::max(period, std::chrono::milliseconds(1)), std::move(line)};
        streamChanged_ = true;
    }
    Wake();
}

void ReaderSimulator::StopUnsolicitedStream() {
    {
        std::lock_guard lock(mutex_);
        requestedStream_.reset();
        streamChanged_ = true;
    }
    Wake();
}

void ReaderSimulator::Vanish() {
    std::unique_lock lock(mutex_);
    vanishRequested_ = true;
    // The ticket lets each caller wait for a TakeRequests pass that saw its request. That pass
    // records requestsMade_ when it takes the flags and publishes it as requestsDone_ after
    // acting. Vanish on an already closed port still completes.
    const auto ticket = ++requestsMade_;
    Wake();
    changed_.wait(lock, [&] { return requestsDone_ >= ticket; });
}

void ReaderSimulator::Reappear() {
    std::unique_lock lock(mutex_);
    reappearRequested_ = true;
    const auto ticket = ++requestsMade_;
    Wake();
    changed_.wait(lock, [&] { return requestsDone_ >= ticket; });
}

std::vector<std::string> ReaderSimulator::ReceivedCommands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

SimulatorCounters ReaderSimulator::Counters() const {
    std::lock_guard lock(mutex_);
    return counters_;
}

bool ReaderSimulator::WaitForCommands(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return commands_.size() >= count; });
}

bool ReaderSimulator::WaitUntil(const std::function<bool(const SimulatorCounters&)>& condition,
                                std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return condition(counters_); });
}

void ReaderSimulator::Wake() const {
    const std::uint64_t one = 1;
    // A failed write means the counter is already non-zero: the thread wakes all the same.
    [[maybe_unused]] auto written = ::write(wake_.Get(), &one, sizeof one);
}

void ReaderSimulator::Serve() {
    // Paced bytes are due every half millisecond; the default 50 us timer slack would make
    // every deadline late.
    ::prctl(PR_SET_TIMERSLACK, 1UL);
    // Each pass takes requests, checks stop_, reopens if due and emits a stream line. It then
    // flushes, runs callbacks and sleeps in ppoll until the eventfd, pty readiness or the next
    // deadline.
    while (true) {
        auto now = Clock::now();
        TakeRequests(now);
        {
            std::lock_guard lock(mutex_);
            if (stop_) {
                break;
            }
        }
        if (reappearAt_ && now >= *reappearAt_) {
            Reopen();
        }
        if (stream_ && now >= streamNext_) {
            // While the pty is away or kMaxQueuedLines entries wait, the stream line is dropped
            // but the period still advances. The lock is held because runFault_ is read and
            // SetFault may change it.
            if (pty_ && outgoing_.size() < kMaxQueuedLines) {
                std::lock_guard lock(mutex_);
                Enqueue(stream_->line, false, runFault_, now);
            }
            streamNext_ += stream_->period;
            // With a 100 ms period and a wake 250 ms late, streamNext_ moves 100 ms, is still
            // past, and resets to now plus 100 ms: one line goes out, not three.
            if (streamNext_ <= now) {
                streamNext_ = now + stream_->period;  // fell behind: no burst to catch up
            }
        }
        const bool blocked = Flush(now);
        RunCallbacks();

        std::array<pollfd, 2> fds{};
        fds[0] = {wake_.Get(), POLLIN, 0};
        nfds_t count = 1;
        if (pty_) {
            // POLLOUT is asked for only while Flush reported a full pty; a writable master would
            // otherwise wake the loop at once every pass.
            fds[1] = {pty_->MasterFd(), static_cast<short>(POLLIN | (blocked ? POLLOUT : 0)), 0};
            count = 2;
        }
        auto deadline = NextDeadline(Clock::now(), blocked);
        timespec timeout{};
        if (deadline) {
            timeout = ToTimespec(*deadline - Clock::now());
        }
        // Without a deadline, ppoll waits indefinitely. On any error the loop restarts and
        // recomputes everything.
        if (::ppoll(fds.data(), count, deadline ? &timeout : nullptr, nullptr) < 0) {
            continue;  // EINTR
        }
        if (fds[0].revents != 0) {
            std::uint64_t drained = 0;
            // Reading resets the eventfd counter so it stops being readable; the requests it
            // signalled are taken at the top of the next pass.
            [[maybe_unused]] auto read = ::read(wake_.Get(), &drained, sizeof drained);
        }
        // Input wins over hang-up flags on the same wakeup; a hang-up is acted on only when no
        // input is reported.
        if (count == 2 && (fds[1].revents & POLLIN) != 0) {
            ReadCommands(Clock::now());
            Flush(Clock::now());
            RunCallbacks();
        } else if (count == 2 && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            Close(std::nullopt);  // cannot happen while our slave fd is open; never spin on it
        }
    }
}

void ReaderSimulator::TakeRequests(Clock::time_point now) {
    std::vector<std::string> lines;
    bool vanish = false;
    bool reappear = false;
    std::uint64_t made = 0;
    {
        std::lock_guard lock(mutex_);
        lines.swap(pendingUnsolicited_);
        vanish = std::exchange(vanishRequested_, false);
        reappear = std::exchange(reappearRequested_, false);
        made = requestsMade_;
        if (std::exchange(streamChanged_, false)) {
            stream_ = requestedStream_;
            if (stream_) {
                streamNext_ = now + stream_->period;
            }
        }
        if (pty_) {
            for (auto& line : lines) {
                Enqueue(std::move(line), false, runFault_, now);
            }
        }
    }
    if (vanish && pty_) {
        Close(std::nullopt);
    }
    if (reappear && !pty_) {
        Reopen();
    }
    if (vanish || reappear) {
        std::lock_guard lock(mutex_);
        requestsDone_ = made;
        changed_.notify_all();
    }
}

// Reads until the non-blocking master reports no data. Every byte is counted in inputBytes_,
// including the CR and bytes dropped beyond kMaxCommandBytes, so HandleLine can spot an overlong
// line and pace by the real byte count.
void ReaderSimulator::ReadCommands(Clock::time_point now) {
    std::array<char, 512> buffer{};
    while (pty_) {
        auto got = ::read(pty_->MasterFd(), buffer.data(), buffer.size());
        if (got <= 0) {
            return;  // EAGAIN: all taken
        }
        {
            std::lock_guard lock(mutex_);
            counters_.bytesReceived += static_cast<std::uint64_t>(got);
        }
        for (char c : std::string_view(buffer.data(), static_cast<std::size_t>(got))) {
            if (inputBytes_ == 0) {
                lineStart_ = now;
            }
            ++inputBytes_;
            if (c == kCr) {
                HandleLine(now);
            } else if (inputLine_.size() < kMaxCommandBytes) {
                inputLine_ += c;
            }
        }
    }
}

void ReaderSimulator::HandleLine(Clock::time_point now) {
    std::string line = std::move(inputLine_);
    // lineBytes includes the CR: "RD 3\r" gives 5.
    const std::size_t lineBytes = std::exchange(inputBytes_, 0);
    inputLine_.clear();
    {
        std::lock_guard lock(mutex_);
        ++counters_.commands;
        commands_.push_back(line);
        Fault fault = runFault_;
        if (!queuedFaults_.empty()) {
            fault = queuedFaults_.front();
            queuedFaults_.pop_front();
        }
        auto release = now;
        // At 19200 baud, 5 bytes give WireTime(5) = ceil(5e10 / 19200) = 2604167 ns. The reply is
        // released no earlier than 2.6 ms after the later of the line's first byte and the end of
        // the previous paced input.
        if (fault.paced) {
            // The command's bytes came in at pty speed; they count as arriving at line speed.
            auto start = std::max(lineStart_, inputWireFree_);
            release = std::max(now, start + timing_.WireTime(lineBytes));
            inputWireFree_ = release;
        }
        if (fault.kind == FaultKind::Delay) {
            release += fault.delay;
        }
        // A full-length line plus its CR is allowed; anything longer was truncated in inputLine_
        // and gets NAK instead of a reply to the truncated text.
        const bool tooLong = lineBytes > kMaxCommandBytes + 1;
        // The model is not consulted, so a NAK fault changes no transponder state; the reply is
        // shaped with Fault::Paced() or a default Fault, not with the NAK fault itself.
        if (fault.kind == FaultKind::Nak) {
            Enqueue(std::string(ReaderModel::kNak), true, fault.paced ? Fault::Paced() : Fault{},
                    release);
        } else if (fault.kind != FaultKind::Silent) {
            auto answer = tooLong ? std::string(ReaderModel::kNak) : model_.Answer(line);
            Enqueue(std::move(answer), true, fault, release);
        }
        changed_.notify_all();
    }
    // The line is kept for RunCallbacks, which calls onCommand later with mutex_ released.
    if (config_.onCommand) {
        callbackLines_.push_back(std::move(line));
    }
}

void ReaderSimulator::Enqueue(std::string line, bool answer, const Fault& fault,
                              Clock::time_point release) {
    Outgoing out;
    // Answers are shaped by ShapeAnswer with the fault and the seeded random_; unsolicited lines
    // only get a CR appended.
    out.bytes = answer ? ShapeAnswer(line, fault, random_) : line + kCr;
    out.release = release;
    out.paced = fault.paced;
    out.answer = answer;
    if (answer && fault.kind == FaultKind::Vanish) {
        // vanishAfter is clamped to the shaped length; equal to the length means the whole answer
        // goes out before the port disappears.
        out.vanishAfter = std::min(fault.vanishAfterBytes, out.bytes.size());
        out.reappearAfter = fault.reappearAfter;
    }
    outgoing_.push_back(std::move(out));
}

// Writes the due bytes of front entries in order. It returns true only when a write stopped short
// with the pty full, which makes Serve poll for POLLOUT. While draining after a vanish, it writes
// nothing and only decides when to close.
bool ReaderSimulator::Flush(Clock::time_point now) {
    if (draining_) {
        const bool unread = pty_ && pty_->UnreadBytes() > 0;
        draining_->seenUnread = draining_->seenUnread || unread;
        // The port closes once bytes seen unread have all been read, or, if none were ever seen
        // unread, after the grace time; the limit closes it regardless.
        const bool taken = !unread && (draining_->seenUnread || now >= draining_->grace);
        if (taken || now >= draining_->limit) {
            Close(draining_->reappearAfter);
        }
        return false;
    }
    while (pty_ && !outgoing_.empty()) {
        auto& out = outgoing_.front();
        if (now < out.release) {
            return false;
        }
        const std::size_t limit = out.vanishAfter.value_or(out.bytes.size());
        std::size_t due = limit;
        if (out.paced) {
            if (!frontStart_) {
                // The entry starts on the wire at its release or at the end of the previous paced
                // entry, whichever is later, so consecutive replies never overlap in time.
                frontStart_ = std::max(out.release, outputWireFree_);
            }
            // At 19200 baud, 1 ms after frontStart_ gives 1e6 * 19200 / 1e10 = 1.92, so 1 byte is
            // due.
            due = std::min(limit, timing_.BytesWithin(now - *frontStart_));
        }
        if (frontSent_ < due) {
            auto written =
                ::write(pty_->MasterFd(), out.bytes.data() + frontSent_, due - frontSent_);
            if (written < 0) {
                return errno == EAGAIN;  // full: wait until the program reads
            }
            frontSent_ += static_cast<std::size_t>(written);
            {
                std::lock_guard lock(mutex_);
                counters_.bytesSent += static_cast<std::uint64_t>(written);
            }
            // A short write also means the pty is full.
            if (frontSent_ < due) {
                return true;
            }
        }
        if (frontSent_ < limit) {
            return false;  // paced: the next byte is not due yet
        }
        // A vanishing entry counts as an answer only when all its bytes went out. With none sent,
        // the port closes at once; otherwise draining gives the program time to read the sent
        // part. The entry itself is cleared by Close.
        if (out.vanishAfter) {
            const bool whole = *out.vanishAfter == out.bytes.size();
            if (whole) {
                std::lock_guard lock(mutex_);
                ++counters_.answers;
            }
            if (limit == 0) {
                Close(out.reappearAfter);
            } else {
                draining_ = Drain{now + kVanishDrainGrace, now + kVanishDrainLimit, false,
                                  out.reappearAfter};
            }
            return false;
        }
        FinishFront();
    }
    return false;
}

void ReaderSimulator::FinishFront() {
    auto& out = outgoing_.front();
    if (out.paced && frontStart_) {
        // The next paced entry cannot start before this one's full wire time ends, even when its
        // bytes were written faster.
        outputWireFree_ = *frontStart_ + timing_.WireTime(out.bytes.size());
    }
    {
        std::lock_guard lock(mutex_);
        ++(out.answer ? counters_.answers : counters_.unsolicited);
        changed_.notify_all();
    }
    outgoing_.pop_front();
    frontSent_ = 0;
    frontStart_.reset();
}

// Picks the earliest of the reappear time, the next drain check, the next stream line, and the
// front entry's release or, once started, the moment its next byte falls due; nullopt makes ppoll
// wait without a timeout.
std::optional<ReaderSimulator::Clock::time_point> ReaderSimulator::NextDeadline(
    Clock::time_point now, bool blocked) const {
    std::optional<Clock::time_point> next = reappearAt_;
    auto consider = [&next](Clock::time_point t) {
        if (!next || t < *next) {
            next = t;
        }
    };
    if (draining_) {
        consider(now + kVanishDrainStep);
    }
    if (stream_) {
        consider(streamNext_);
    }
    // While the pty is full, POLLOUT wakes the loop; a past deadline would only spin it.
    if (pty_ && !outgoing_.empty() && !blocked) {
        const auto& out = outgoing_.front();
        if (frontStart_) {
            // Because WireTime rounds up, BytesWithin at this instant covers byte frontSent_ + 1.
            consider(*frontStart_ + timing_.WireTime(frontSent_ + 1));
        } else {
            consider(out.release);
        }
    }
    return next;
}

// The pty is dropped if publishing throws, so a failed Open leaves no port; the paths are
// published under the lock only after both steps succeed.
void ReaderSimulator::Open() {
    reappearAt_.reset();
    pty_.emplace(timing_.Baud());
    try {
        if (!config_.publishName.empty()) {
            published_.emplace(config_.publishDirectory.value_or(VirtualPortDirectory()),
                               config_.publishName, pty_->SlavePath());
        }
    } catch (...) {
        pty_.reset();
        throw;
    }
    std::lock_guard lock(mutex_);
    slavePath_ = pty_->SlavePath();
    linkPath_ = published_ ? std::optional(published_->LinkPath()) : std::nullopt;
    changed_.notify_all();
}

// Open clears reappearAt_ before it can throw, so a failure schedules no retry. A success hands
// the new path to onPortChanged on the next RunCallbacks.
void ReaderSimulator::Reopen() {
    try {
        Open();
    } catch (const std::exception&) {
        return;  // stays away until the next Reappear
    }
    std::lock_guard lock(mutex_);
    ++counters_.reappeared;
    callbackPort_ = slavePath_;
    changed_.notify_all();
}

// Queued output, drain state and any partly read command belonged to the old port and are
// discarded. A reappearAfter value schedules Reopen from Serve.
void ReaderSimulator::Close(std::optional<std::chrono::milliseconds> reappearAfter) {
    published_.reset();
    pty_.reset();
    outgoing_.clear();
    frontSent_ = 0;
    frontStart_.reset();
    draining_.reset();
    inputLine_.clear();
    inputBytes_ = 0;
    if (reappearAfter) {
        reappearAt_ = Clock::now() + *reappearAfter;
    }
    std::lock_guard lock(mutex_);
    slavePath_.clear();
    linkPath_.reset();
    ++counters_.vanished;
    changed_.notify_all();
}

// Runs on the service thread with mutex_ released: command lines in arrival order, then at most
// one port change.
void ReaderSimulator::RunCallbacks() {
    if (config_.onCommand) {
        for (const auto& line : callbackLines_) {
            config_.onCommand(line);
        }
    }
    callbackLines_.clear();
    if (callbackPort_ && config_.onPortChanged) {
        config_.onPortChanged(*callbackPort_);
    }
    callbackPort_.reset();
}

}  // namespace ferrotag::sim
