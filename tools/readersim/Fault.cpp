/*
 * Turns a reader answer text into the bytes the simulator puts on the line under a given fault.
 * Silent returns nothing, and CrLf returns the answer with its own CR LF ending. Every other kind
 * returns the answer, replaced or altered for Garbage, Nul and LongLine, followed by one CR.
 */
#include "readersim/Fault.h"

namespace ferrotag::sim {

namespace {

constexpr char kCr = '\r';

std::string Garbage(std::mt19937& random) {
    std::uniform_int_distribution<int> length(8, 40);
    std::uniform_int_distribution<int> byte(0, 254);
    std::string bytes(static_cast<std::size_t>(length(random)), '\0');
    for (char& c : bytes) {
        int b = byte(random);
        // Drawing from 0 to 254 and moving 13 and above up by one skips CR, so the only CR is the
        // one added afterwards; e.g. 13 becomes 14 and 254 becomes 255.
        c = static_cast<char>(b >= kCr ? b + 1 : b);  // every byte value but CR
    }
    return bytes;
}

}  // namespace

std::string ShapeAnswer(std::string_view answer, const Fault& fault, std::mt19937& random) {
    std::string line(answer);
    switch (fault.kind) {
        case FaultKind::Silent:
            return {};
        case FaultKind::Garbage:
            line = Garbage(random);
            break;
        case FaultKind::CrLf:
            return line + "\r\n";
        case FaultKind::Nul:
            // Inserted at half the length, so "ACK" becomes "A", NUL, "CK".
            line.insert(line.size() / 2, 1, '\0');
            break;
        case FaultKind::LongLine:
            if (line.size() < Fault::kLongLineBytes) {
                // Pads with '#' up to 300 bytes before the CR; an answer already that long is left
                // as it is.
                line.append(Fault::kLongLineBytes - line.size(), '#');
            }
            break;
        case FaultKind::None:
        // These kinds leave the answer text unchanged and only get the CR.
        case FaultKind::Delay:
        case FaultKind::Nak:
        case FaultKind::Vanish:
            break;
    }
    return line + kCr;
}

}  // namespace ferrotag::sim
