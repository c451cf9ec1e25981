/*
 * Turns raw round times into summary figures: Pool joins several runs into one sample set, adding
 * their failures and elapsed times, and Summarise sorts the times, because Percentile needs
 * ascending input.
 */
#include "LatencySummary.h"

#include <algorithm>
#include <cmath>

namespace ferrotag::bench {

double Percentile(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) {
        return 0;
    }
    // Nearest rank: with 10 values, q 0.99 gives ceil(9.9) = 10, the tenth value, and q 0.5 gives
    // rank 5; the clamp turns q 0 into rank 1.
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

LatencySummary Summarise(RoundSamples samples) {
    auto& ms = samples.ms;
    std::sort(ms.begin(), ms.end());
    LatencySummary summary;
    summary.rounds = ms.size();
    summary.failures = samples.failures;
    summary.perSecond =
        samples.elapsed.count() > 0 ? static_cast<double>(ms.size()) / samples.elapsed.count() : 0;
    summary.medianMs = Percentile(ms, 0.5);
    summary.p99Ms = Percentile(ms, 0.99);
    summary.maxMs = ms.empty() ? 0 : ms.back();
    return summary;
}

RoundSamples Pool(const std::vector<RoundSamples>& runs) {
    RoundSamples pooled;
    for (const auto& run : runs) {
        pooled.ms.insert(pooled.ms.end(), run.ms.begin(), run.ms.end());
        pooled.failures += run.failures;
        pooled.elapsed += run.elapsed;
    }
    return pooled;
}

}  // namespace ferrotag::bench
