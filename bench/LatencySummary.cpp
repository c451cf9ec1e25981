#include "LatencySummary.h"

#include <algorithm>
#include <cmath>

namespace ferrotag::bench {

double Percentile(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) {
        return 0;
    }
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

LatencySummary Summarise(std::vector<double> roundMs, std::size_t failures,
                         std::chrono::duration<double> elapsed) {
    std::sort(roundMs.begin(), roundMs.end());
    LatencySummary summary;
    summary.rounds = roundMs.size();
    summary.failures = failures;
    summary.perSecond =
        elapsed.count() > 0 ? static_cast<double>(roundMs.size()) / elapsed.count() : 0;
    summary.medianMs = Percentile(roundMs, 0.5);
    summary.p99Ms = Percentile(roundMs, 0.99);
    summary.maxMs = roundMs.empty() ? 0 : roundMs.back();
    return summary;
}

}  // namespace ferrotag::bench
