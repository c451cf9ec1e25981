#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ferrotag::sim::test {

// A minimal serial client of its own, opening the pty slave as the program would (raw
// termios), so the simulator is checked against nothing from the program.
class TestClient {
  public:
    static constexpr std::chrono::milliseconds kPatience{2000};

    // Opens the path; IsOpen() tells whether that worked.
    explicit TestClient(const std::string& path);
    ~TestClient();
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    bool Send(std::string_view bytes);
    // Sends each byte with its own write call, as the program does.
    bool SendBytewise(std::string_view bytes);
    // Bytes up to and including the next CR; nothing at the time-out or hang-up.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout = kPatience);
    // Exactly `count` bytes; nothing at the time-out or hang-up.
    std::optional<std::string> ReadBytes(std::size_t count,
                                         std::chrono::milliseconds timeout = kPatience);
    // The command with its CR out, the answer without its CR back ("<none>" when none came).
    std::string Ask(std::string_view command);
    // True once the other side has hung up (what it sent before is read and dropped).
    bool WaitHangUp(std::chrono::milliseconds timeout = kPatience);

  private:
    // Reads what is there into pending_; false at the time-out or hang-up.
    bool Fill(std::chrono::steady_clock::time_point deadline);

    int fd_ = -1;
    bool hungUp_ = false;
    std::string pending_;
};

}  // namespace ferrotag::sim::test
