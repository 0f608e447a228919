/*
 * Keeps integers and strings in two separate maps, so one key can hold a value of each kind.
 * Reading a missing key gives 0 or "" and adds nothing. The setters search with the view first and
 * build a key string only when the key is new.
 */
#include "engine/memory_store.h"

namespace tw {

std::int32_t MemoryPreferenceStore::getInt(std::string_view key) {
    auto it = ints_.find(key);
    return it == ints_.end() ? 0 : it->second;
}

void MemoryPreferenceStore::setInt(std::string_view key, std::int32_t value) {
    auto it = ints_.find(key);
    if (it == ints_.end()) ints_.emplace(std::string(key), value);
    else it->second = value;
}

std::string MemoryPreferenceStore::getString(std::string_view key) {
    auto it = strings_.find(key);
    return it == strings_.end() ? std::string() : it->second;
}

void MemoryPreferenceStore::setString(std::string_view key, std::string_view value) {
    auto it = strings_.find(key);
    if (it == strings_.end()) strings_.emplace(std::string(key), std::string(value));
    else it->second = std::string(value);
}

}  // namespace tw
