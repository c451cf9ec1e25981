/*
 * Reads per-thread scheduler figures from /proc/self/task. TaskIds lists the thread ids sorted, so
 * NewTasks can take the set difference of two snapshots and find the threads started between them.
 * ReadTaskCpu takes the run time from the first field of schedstat and the wakeups from the
 * voluntary_ctxt_switches line of status. MeasureIdleLoad reads these twice around a sleep and
 * divides the differences by the elapsed time it measured.
 */
#include "TaskCpu.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace ferrotag::bench {
namespace {

std::filesystem::path TaskDirectory(pid_t tid) {
    return std::filesystem::path("/proc/self/task") / std::to_string(tid);
}

}  // namespace

std::vector<pid_t> TaskIds() {
    std::vector<pid_t> ids;
    std::error_code ec;
    // With the error code, a missing directory gives an empty list instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        ids.push_back(static_cast<pid_t>(std::stol(entry.path().filename().string())));
    }
    // std::set_difference in NewTasks needs both inputs sorted.
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<pid_t> NewTasks(const std::vector<pid_t>& before, const std::vector<pid_t>& after) {
    std::vector<pid_t> added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::back_inserter(added));
    return added;
}

std::optional<TaskCpu> ReadTaskCpu(pid_t tid) {
    // schedstat counts nanoseconds; stat's utime and stime only whole clock ticks, too coarse
    // for a thread that sleeps nearly all the time.
    std::ifstream schedstat(TaskDirectory(tid) / "schedstat");
    long long runNanos = 0;
    if (!(schedstat >> runNanos)) {
        return std::nullopt;
    }
    TaskCpu cpu;
    cpu.onCpu = std::chrono::nanoseconds(runNanos);
    std::ifstream status(TaskDirectory(tid) / "status");
    const std::string key = "voluntary_ctxt_switches:";
    for (std::string line; std::getline(status, line);) {
        // A prefix test; if no such line is found, or status cannot be opened, wakeups stays 0
        // while onCpu is still reported.
        if (line.rfind(key, 0) == 0) {
            cpu.wakeups = std::stoull(line.substr(key.size()));
            break;
        }
    }
    return cpu;
}

std::optional<IdleLoad> MeasureIdleLoad(pid_t tid, std::chrono::milliseconds duration) {
    using Clock = std::chrono::steady_clock;
    const auto before = ReadTaskCpu(tid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(duration);
    const auto after = ReadTaskCpu(tid);
    // The measured time is used, not the requested duration, because the sleep can overrun; 2 ms
    // on the CPU over 2.0 s gives 0.1 %.
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    if (!before || !after) {
        return std::nullopt;
    }
    const std::chrono::duration<double> used = after->onCpu - before->onCpu;
    IdleLoad load;
    load.cpuPercent = 100.0 * used.count() / elapsed.count();
    load.wakeupsPerSecond = static_cast<double>(after->wakeups - before->wakeups) / elapsed.count();
    return load;
}

}  // namespace ferrotag::bench
