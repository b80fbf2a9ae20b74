#pragma once

#include <string>
#include <string_view>

namespace Orv::Core {

// What the services need of the preferences store. Writes are kept by the store and reach the disk
// on Save or on the store's own schedule.
class IKeyValueStore {
public:
    virtual ~IKeyValueStore() = default;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void Save() = 0;
};

} // namespace Orv::Core
