#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ferrotag {

// The per-user settings store: sections of named 32-bit integers and texts. Reads give the
// default (an empty text) when the entry is absent or holds something else; writes create what
// is missing and report whether the value was taken.
class ProfileStore {
  public:
    virtual ~ProfileStore() = default;

    virtual std::int32_t GetProfileInt(std::string_view section, std::string_view entry,
                                       std::int32_t defaultValue) const = 0;
    virtual std::u16string GetProfileString(std::string_view section,
                                            std::string_view entry) const = 0;
    virtual bool WriteProfileInt(std::string_view section, std::string_view entry,
                                 std::int32_t value) = 0;
    virtual bool WriteProfileString(std::string_view section, std::string_view entry,
                                    std::u16string_view value) = 0;
};

}  // namespace ferrotag
