#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace ferrotag {

// Turns the reader's byte stream into CR-ended lines, one byte at a time. Pure: the receive
// loop feeds it and hands each completed line on; the fuzzer and the tests drive it alone.
//
// LF is an ordinary byte (a CR LF reader's LF leads the next line), and so is NUL.
class LineAssembler {
  public:
    // Longest line kept before its CR. Bytes beyond it are dropped up to the CR, so an
    // over-long line still ends where the reader ends it and is handed on cut to this length.
    static constexpr std::size_t kMaxLineBytes = 127;

    // Takes one byte; true when it was the CR that completed a line.
    bool Take(std::uint8_t byte);
    // The last completed line followed by CR LF. Valid after Take returned true, until the
    // next byte is taken.
    std::span<const std::uint8_t> CompletedLine() const;
    // The part of the completed line the received text keeps: up to a NUL inside it, else the
    // whole line with its CR LF.
    std::span<const std::uint8_t> TextPart() const;
    // Forgets a line begun, as at the start of a receive thread.
    void Reset() { length_ = 0; }

  private:
    // The line, then CR LF after its last byte; never written past.
    std::array<std::uint8_t, kMaxLineBytes + 2> line_{};
    std::size_t length_ = 0;
    std::size_t completedLength_ = 0;  // with CR LF
};

}  // namespace ferrotag
