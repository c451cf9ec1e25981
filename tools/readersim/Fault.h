#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace ferrotag::sim {

// How the simulator misbehaves for a command. A fault is set for the whole run or queued for
// the next commands (ReaderSimulator::SetFault, QueueFault).
enum class FaultKind {
    None,      // answer as the reader does
    Silent,    // no answer; the command is not acted on
    Delay,     // the answer after `delay`
    Nak,       // "NAK"; the command is not acted on
    Garbage,   // random bytes without a CR, then a CR
    CrLf,      // the answer ended by CR LF
    Nul,       // a NUL in the middle of the answer
    LongLine,  // the answer padded to kLongLineBytes before its CR
    Vanish,    // the port goes away after `vanishAfterBytes` bytes of the answer
};

struct Fault {
    static constexpr std::size_t kLongLineBytes = 300;

    FaultKind kind = FaultKind::None;
    // Sends each byte at the line's real speed (10 bits per byte at the simulator's baud), and
    // takes the command's own bytes as arriving at that speed too. Combines with every kind.
    bool paced = false;
    std::chrono::milliseconds delay{0};
    std::size_t vanishAfterBytes = 0;
    // After vanishing, a new port (new pty, the published link moved to it) after this long;
    // without it the port stays away until ReaderSimulator::Reappear.
    std::optional<std::chrono::milliseconds> reappearAfter;

    static Fault Of(FaultKind kind) {
        Fault fault;
        fault.kind = kind;
        return fault;
    }
    static Fault Delayed(std::chrono::milliseconds delay) {
        Fault fault = Of(FaultKind::Delay);
        fault.delay = delay;
        return fault;
    }
    static Fault Paced() {
        Fault fault;
        fault.paced = true;
        return fault;
    }
    static Fault VanishAfter(std::size_t bytes,
                             std::optional<std::chrono::milliseconds> reappear = std::nullopt) {
        Fault fault = Of(FaultKind::Vanish);
        fault.vanishAfterBytes = bytes;
        fault.reappearAfter = reappear;
        return fault;
    }
};

// The bytes that go on the line for an answer text under a fault, CR included. Empty for
// Silent. Nak is applied before the command reaches the reader, so it does not come here.
std::string ShapeAnswer(std::string_view answer, const Fault& fault, std::mt19937& random);

}  // namespace ferrotag::sim
