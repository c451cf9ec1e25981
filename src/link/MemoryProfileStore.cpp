/*
 * Keeps profile entries in a map keyed by section and entry name, and records every write's key in
 * order, repeats included. Reads go through Find and give the default when the entry is absent or
 * holds the other variant type.
 */
#include "link/MemoryProfileStore.h"

namespace ferrotag {

const MemoryProfileStore::Value* MemoryProfileStore::Find(std::string_view section,
                                                          std::string_view entry) const {
    const auto it = entries_.find(Key(section, entry));
    // A pointer into a std::map stays valid when other keys are inserted, and assigning to an
    // existing key replaces the value in place.
    return it == entries_.end() ? nullptr : &it->second;
}

void MemoryProfileStore::Store(std::string_view section, std::string_view entry, Value value) {
    Key key(section, entry);
    // Overwrites any earlier value, even one of the other type, so an entry written as an integer
    // can later read back as text.
    entries_[key] = std::move(value);
    // A repeated write of the same key is recorded again.
    writes_.push_back(std::move(key));
}

std::int32_t MemoryProfileStore::GetProfileInt(std::string_view section, std::string_view entry,
                                               std::int32_t defaultValue) const {
    const Value* value = Find(section, entry);
    // An entry stored as text reads as the default here.
    const auto* number = value != nullptr ? std::get_if<std::int32_t>(value) : nullptr;
    return number != nullptr ? *number : defaultValue;
}

std::u16string MemoryProfileStore::GetProfileString(std::string_view section,
                                                    std::string_view entry) const {
    const Value* value = Find(section, entry);
    const auto* text = value != nullptr ? std::get_if<std::u16string>(value) : nullptr;
    return text != nullptr ? *text : std::u16string();
}

bool MemoryProfileStore::WriteProfileInt(std::string_view section, std::string_view entry,
                                         std::int32_t value) {
    Store(section, entry, value);
    // The store never refuses a value.
    return true;
}

bool MemoryProfileStore::WriteProfileString(std::string_view section, std::string_view entry,
                                            std::u16string_view value) {
    Store(section, entry, std::u16string(value));
    return true;
}

}  // namespace ferrotag
