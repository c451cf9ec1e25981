#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

namespace ferrotag::bench {

// The round times of one client's run.
struct RoundSamples {
    std::vector<double> ms;  // rounds that succeeded
    std::size_t failures = 0;
    std::chrono::duration<double> elapsed{0};  // of the whole run
};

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

LatencySummary Summarise(RoundSamples samples);

// Several runs of a client taken as one.
RoundSamples Pool(const std::vector<RoundSamples>& runs);

}  // namespace ferrotag::bench
