// A durable store seen through a copy of every write. The driver empties the
// durable file before each scenario, so the copy holds exactly the keys the
// file holds: it answers "is KEY missing" and lists the entries for dump,
// while every read still comes from the durable store.
#pragma once

#include <memory>

#include "engine/memory_store.h"
#include "engine/services.h"

namespace tw {

class MirroredStore : public PreferenceStore {
public:
    MirroredStore(std::unique_ptr<PreferenceStore> durable, MemoryPreferenceStore& mirror)
        : durable_(std::move(durable)), mirror_(mirror) {}

    std::int32_t getInt(std::string_view key) override { return durable_->getInt(key); }
    void setInt(std::string_view key, std::int32_t value) override {
        durable_->setInt(key, value);
        mirror_.setInt(key, value);
    }
    std::string getString(std::string_view key) override { return durable_->getString(key); }
    void setString(std::string_view key, std::string_view value) override {
        durable_->setString(key, value);
        mirror_.setString(key, value);
    }

private:
    std::unique_ptr<PreferenceStore> durable_;
    MemoryPreferenceStore& mirror_;
};

}  // namespace tw
