#pragma once

#include <cstddef>

namespace ferrotag::bench {

// Resident set size of this process in bytes, from /proc/self/statm; 0 when unreadable.
std::size_t ResidentBytes();

}  // namespace ferrotag::bench
