#pragma once

#include <chrono>

namespace ferrotag {

// How long the word panel waits for each reader answer. A command and its answer take about
// 10 ms on the wire at 19200 baud; the rest is the reader's air time with the transponder. The
// reads get a wide margin over that, the writes (EEPROM programming, possibly retried by the
// reader) twice as much. A silent reader bounds a read run to about 19 s and a write run to
// about 37 s, instead of minutes with the block-1 waits of 3840 ms and 8192 ms.
struct WordTimeouts {
    std::chrono::milliseconds tagMode{1000};      // TS
    std::chrono::milliseconds queryTag{1000};     // GT
    std::chrono::milliseconds readWord{1000};     // RD
    std::chrono::milliseconds login{2000};        // PWD
    std::chrono::milliseconds writeWord{2000};    // WD
    std::chrono::milliseconds protectWord{2000};  // LD
};

}  // namespace ferrotag
