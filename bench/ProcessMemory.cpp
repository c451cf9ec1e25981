/*
 * Resident size is the second field of /proc/self/statm, in pages, times the system page size.
 */
#include "ProcessMemory.h"

#include <unistd.h>

#include <fstream>

namespace ferrotag::bench {

std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0;
    std::size_t resident = 0;
    if (!(statm >> size >> resident)) {
        return 0;
    }
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace ferrotag::bench
