// The receive loop's line assembly against a plain model of the framing: lines end at CR only,
// LF and NUL are ordinary bytes, a line keeps at most its first kMaxLineBytes bytes, and the
// received text takes each line up to a NUL inside it, else with CR LF.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "link/LineAssembler.h"

using ferrotag::LineAssembler;
using ferrotag::fuzz::Require;

namespace {

std::string AsString(std::span<const std::uint8_t> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LineAssembler assembler;
    std::string pending;  // the model's line so far, uncut
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t byte = data[i];
        const bool completed = assembler.Take(byte);
        Require(completed == (byte == '\r'), "a line completes at CR and only there");
        if (!completed) {
            pending.push_back(static_cast<char>(byte));
            continue;
        }
        std::string expected = pending.substr(0, LineAssembler::kMaxLineBytes) + "\r\n";
        const std::string line = AsString(assembler.CompletedLine());
        Require(line == expected, "completed line is the bytes before CR, cut, with CR LF");
        const std::string text = AsString(assembler.TextPart());
        Require(text == expected.substr(0, expected.find('\0')), "text part ends at a NUL");
        pending.clear();
    }
    // A reset drops the unfinished line; the next CR completes an empty one.
    assembler.Reset();
    Require(assembler.Take('\r'), "CR after reset completes a line");
    Require(AsString(assembler.CompletedLine()) == "\r\n", "reset forgets the line begun");
    return 0;
}
