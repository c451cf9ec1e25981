// The receive loop's line assembly against a plain model of the framing: lines end at CR only,
// LF and NUL are ordinary bytes, a line keeps at most its first kMaxLineBytes bytes, and the
// received text takes each line up to a NUL inside it, else with CR LF. The received text is
// kept to a bounded tail (with a small bound here, so the cut is reached): always the newest
// part of everything received, within the bound, and cut at a line start where one fits.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "link/AnsiCodePage.h"
#include "link/LineAssembler.h"
#include "link/ReceivedTextTail.h"

using namespace ferrotag;
using fuzz::Require;

namespace {

std::string AsString(std::span<const std::uint8_t> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

void CheckTail(std::u16string& tail, const std::u16string& everything, std::u16string_view part,
               std::size_t limit) {
    const std::size_t before = tail.size();
    AppendKeepingTail(tail, part, limit);
    Require(everything.ends_with(tail), "the tail is the newest part of the received text");
    if (before + part.size() <= limit) {
        Require(tail.size() == before + part.size(), "nothing is dropped within the bound");
        return;
    }
    const std::size_t keep = limit - limit / 4;
    Require(tail.size() <= keep, "a cut leaves the margin");
    const std::size_t cut = everything.size() - tail.size();
    const std::size_t from = everything.size() - keep;
    const std::size_t partStart = everything.size() - part.size();
    const auto lineEnd = everything.find(u'\n', from - 1);
    if (lineEnd != std::u16string::npos && lineEnd < partStart) {
        Require(cut == lineEnd + 1, "cut at the first line start past the margin");
    } else {
        // For want of a line start that keeps the new part whole: exactly at the margin (one
        // later when that would split a pair).
        Require(cut == from || cut == from + 1, "a cut without a line start is at the margin");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t limit = 8 + data[0] * 2u;
    LineAssembler assembler;
    std::string pending;  // the model's line so far, uncut
    std::u16string everything;
    std::u16string tail;
    for (std::size_t i = 1; i < size; ++i) {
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
        const std::u16string part = AnsiBytesToText(assembler.TextPart());
        everything += part;
        CheckTail(tail, everything, part, limit);
    }
    // A reset drops the unfinished line; the next CR completes an empty one.
    assembler.Reset();
    Require(assembler.Take('\r'), "CR after reset completes a line");
    Require(AsString(assembler.CompletedLine()) == "\r\n", "reset forgets the line begun");
    return 0;
}
