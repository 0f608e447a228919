// The in-memory preference store: the headless backend's, and the cache in
// front of the durable one.
#pragma once

#include <map>
#include <string>

#include "engine/services.h"

namespace tw {

// Holds preferences in two ordered maps that last as long as the object. The getters cannot tell a
// missing key from a stored 0 or empty string; hasInt and hasString can.
class MemoryPreferenceStore : public PreferenceStore {
public:
    std::int32_t getInt(std::string_view key) override;
    void setInt(std::string_view key, std::int32_t value) override;
    std::string getString(std::string_view key) override;
    void setString(std::string_view key, std::string_view value) override;

    bool hasInt(std::string_view key) const { return ints_.find(key) != ints_.end(); }
    bool hasString(std::string_view key) const { return strings_.find(key) != strings_.end(); }
    // This refers to the live map, not a snapshot: later sets and clear() show through it.
    const std::map<std::string, std::int32_t, std::less<>>& ints() const { return ints_; }
    const std::map<std::string, std::string, std::less<>>& strings() const { return strings_; }
    void clear() {
        ints_.clear();
        strings_.clear();
    }

private:
    // The transparent std::less<> lets find() take a string_view without building a std::string.
    std::map<std::string, std::int32_t, std::less<>> ints_;
    std::map<std::string, std::string, std::less<>> strings_;
};

}  // namespace tw
