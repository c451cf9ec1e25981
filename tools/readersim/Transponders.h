#pragma once

#include <array>
#include <cstdint>

namespace ferrotag::sim {

// The HDX transponder: protocol letter 'T' (TI) or 'V' (Vessor ID), type letter 'R' (Read Only),
// 'W' (Read/Write) or 'M' (Multipage), and its block 1.
struct HdxTransponder {
    char protocol = 'T';
    char type = 'W';
    std::array<std::uint8_t, 8> block1{};
    // A Read Only transponder is programmed once; after its first write it refuses the next.
    bool programmed = false;

    bool operator==(const HdxTransponder&) const = default;
};

// The EM4305 transponder: sixteen 32-bit words and the tag mode (0 or 1) in which it answers.
struct Em4305Transponder {
    static constexpr unsigned kWordCount = 16;
    static constexpr unsigned kUidWord = 1;
    static constexpr unsigned kPasswordWord = 2;
    static constexpr unsigned kProtectionWord1 = 14;
    static constexpr unsigned kProtectionWord2 = 15;

    std::array<std::uint32_t, kWordCount> words{};
    std::uint8_t tagMode = 0;

    bool operator==(const Em4305Transponder&) const = default;
};

}  // namespace ferrotag::sim
