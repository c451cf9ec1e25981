#pragma once

#include <chrono>
#include <string>

namespace ferrotag::test {

// A pseudo-terminal whose master side the test drives as the reader would. The slave path is
// what the code under test opens as its serial port.
class PtyPair {
  public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& SlavePath() const { return slavePath_; }
    void Write(const std::string& bytes);
    // Reads from the master until `count` bytes came or the time-out passed.
    std::string Read(std::size_t count,
                     std::chrono::milliseconds timeout = std::chrono::seconds(2));
    // Everything that arrives within the time-out.
    std::string Drain(std::chrono::milliseconds timeout);
    // Closes the master: the slave side sees hang-up, as when an adapter is unplugged.
    void CloseMaster();

  private:
    int master_ = -1;
    int slaveKeeper_ = -1;  // keeps the slave configured raw before the code under test opens it
    std::string slavePath_;
};

}  // namespace ferrotag::test
