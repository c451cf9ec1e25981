#pragma once

#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "link/ProfileStore.h"

namespace ferrotag {

// A store that lives in memory, for tests and tools. It keeps the order of writes, so the order
// in which settings are saved can be checked.
class MemoryProfileStore final : public ProfileStore {
  public:
    using Value = std::variant<std::int32_t, std::u16string>;
    using Key = std::pair<std::string, std::string>;  // section, entry

    std::int32_t GetProfileInt(std::string_view section, std::string_view entry,
                               std::int32_t defaultValue) const override;
    std::u16string GetProfileString(std::string_view section,
                                    std::string_view entry) const override;
    bool WriteProfileInt(std::string_view section, std::string_view entry,
                         std::int32_t value) override;
    bool WriteProfileString(std::string_view section, std::string_view entry,
                            std::u16string_view value) override;

    // Every write so far, oldest first.
    const std::vector<Key>& Writes() const { return writes_; }
    const std::map<Key, Value>& Entries() const { return entries_; }

  private:
    const Value* Find(std::string_view section, std::string_view entry) const;
    void Store(std::string_view section, std::string_view entry, Value value);

    std::map<Key, Value> entries_;
    std::vector<Key> writes_;
};

}  // namespace ferrotag
