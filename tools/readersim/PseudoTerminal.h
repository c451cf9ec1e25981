#pragma once

#include <cstddef>
#include <string>

#include "readersim/UniqueFd.h"

namespace ferrotag::sim {

// A pty pair as the simulator holds it: the master side (non-blocking) that it serves, and one
// open slave fd of its own, so the master never sees a hang-up between the program's opens.
// The slave is raw from the start; with echo on, every answer would come back as a command.
class PseudoTerminal {
  public:
    // Throws std::system_error when the platform refuses a step.
    explicit PseudoTerminal(unsigned baud);

    int MasterFd() const { return master_.Get(); }
    // Bytes written to the master that no one has read on the slave side yet.
    std::size_t UnreadBytes() const;
    const std::string& SlavePath() const { return slavePath_; }

  private:
    UniqueFd master_;
    UniqueFd slave_;
    std::string slavePath_;
};

}  // namespace ferrotag::sim
