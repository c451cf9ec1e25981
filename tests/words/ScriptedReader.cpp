/*
 * Serves the scripted reader on its own thread. Bytes read from the pty build up in a buffer, are
 * split at each CR into commands, recorded under the mutex with waiters woken, and answered with
 * the script's reply when it gives one. The destructor sets stop_ and joins; the loop sees the
 * flag at the latest after each 10 ms read time-out.
 */
#include "ScriptedReader.h"

#include <chrono>

namespace ferrotag::test {

ScriptedReader::ScriptedReader(Script script)
    : script_(std::move(script)), thread_([this] { Serve(); }) {}

ScriptedReader::~ScriptedReader() {
    stop_ = true;
    thread_.join();
}

std::vector<std::string> ScriptedReader::Commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

std::vector<std::string> ScriptedReader::WaitForCommands(std::size_t count,
                                                         std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // The wait ends as soon as count commands have come or the time-out passes; either way the
    // commands so far are returned.
    changed_.wait_for(lock, timeout, [&] { return commands_.size() >= count; });
    return commands_;
}

void ScriptedReader::Serve() {
    using namespace std::chrono_literals;
    std::string pending;
    while (!stop_) {
        // An unfinished command stays in pending until later reads bring its CR.
        pending += pty_.Read(64, 10ms);
        for (auto end = pending.find('\r'); end != std::string::npos; end = pending.find('\r')) {
            const std::string command = pending.substr(0, end);
            pending.erase(0, end + 1);
            {
                std::lock_guard lock(mutex_);
                commands_.push_back(command);
            }
            // Waiters are woken after the lock is released, so they can take it at once.
            changed_.notify_all();
            if (const auto answer = script_(command)) {
                pty_.Write(*answer);
            }
        }
    }
}

}  // namespace ferrotag::test
