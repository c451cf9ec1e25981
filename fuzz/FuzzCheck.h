#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace ferrotag::fuzz {

// A broken property ends the run as a crash, so the fuzzer keeps the input that broke it.
inline void Require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

// Takes the fuzzer's bytes from the front, a little at a time; zeros once they run out.
class ByteReader {
  public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool Empty() const { return size_ == 0; }
    std::uint8_t Byte() {
        if (size_ == 0) {
            return 0;
        }
        --size_;
        return *data_++;
    }
    std::uint16_t Unit() { return static_cast<std::uint16_t>(Byte() | (Byte() << 8)); }
    std::int32_t Int() {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(Unit()) |
                                         (static_cast<std::uint32_t>(Unit()) << 16));
    }
    // Up to `max` bytes, the count taken from the input first.
    std::string Bytes(std::size_t max) {
        const std::size_t count = std::min<std::size_t>(Byte() % (max + 1), size_);
        std::string bytes(reinterpret_cast<const char*>(data_), count);
        data_ += count;
        size_ -= count;
        return bytes;
    }
    // Up to `max` UTF-16 units, the count taken from the input first.
    std::u16string Text(std::size_t max) {
        const std::size_t count = Byte() % (max + 1);
        std::u16string text;
        for (std::size_t i = 0; i < count && size_ >= 2; ++i) {
            text.push_back(static_cast<char16_t>(Unit()));
        }
        return text;
    }
    std::string_view Rest() {
        std::string_view rest(reinterpret_cast<const char*>(data_), size_);
        data_ += size_;
        size_ = 0;
        return rest;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
};

}  // namespace ferrotag::fuzz
