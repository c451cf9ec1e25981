#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace ferrotag::bench {

// What the scheduler counted for one thread of this process.
struct TaskCpu {
    std::chrono::nanoseconds onCpu{0};  // time spent running
    std::uint64_t wakeups = 0;          // voluntary context switches: each sleep ends in one
};

// The thread ids of this process, sorted.
std::vector<pid_t> TaskIds();
// The ids in `after` that are not in `before` (both sorted).
std::vector<pid_t> NewTasks(const std::vector<pid_t>& before, const std::vector<pid_t>& after);
// Nothing when the thread is gone or the kernel keeps no such figures.
std::optional<TaskCpu> ReadTaskCpu(pid_t tid);

// CPU use of one thread over a stretch of time.
struct IdleLoad {
    double cpuPercent = 0;  // of one core
    double wakeupsPerSecond = 0;
};

// Sleeps for `duration` and reports what the thread used meanwhile.
std::optional<IdleLoad> MeasureIdleLoad(pid_t tid, std::chrono::milliseconds duration);

}  // namespace ferrotag::bench
