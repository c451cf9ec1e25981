#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

namespace ferrotag::bench {

// Round-trip figures of one client.
struct LatencySummary {
    std::size_t rounds = 0;
    std::size_t failures = 0;
    double perSecond = 0;
    double medianMs = 0;
    double p99Ms = 0;
    double maxMs = 0;
};

// Nearest-rank percentile (q in 0..1) of values sorted ascending; 0 when there are none.
double Percentile(const std::vector<double>& sorted, double q);

// Summarises the round times (ms) of a run that took `elapsed` in all.
LatencySummary Summarise(std::vector<double> roundMs, std::size_t failures,
                         std::chrono::duration<double> elapsed);

}  // namespace ferrotag::bench
