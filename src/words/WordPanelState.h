#pragma once

#include <cstdint>

namespace ferrotag {

// What the word panel's operations share besides the field texts, which are the only store of
// the word values. Owned by the window for its lifetime; the block-1 read and write clear
// m_bWordResultsShown too.
struct WordPanelState {
    // Sent with TS (0 or 1); the tag check switches it and the switch is kept for later runs.
    std::uint8_t m_nTagMode = 0;
    // Set by a write run after its tag check: the result fields then show its outcome in colour.
    bool m_bWordResultsShown = false;
    // 1: the last write run skipped the login (no password); 2: a login got an answer.
    // Never goes back to 0.
    int m_nPasswordState = 0;
};

}  // namespace ferrotag
