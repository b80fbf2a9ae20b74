/*
 * Keeps integers and strings in one ordered map, where each key holds a single value of one kind.
 * A setter replaces whatever the key held, so SetInt after SetString also changes the kind. The
 * getters return the default both for a missing key and for a value of the other kind.
 */
#pragma once

#include "core/services/IKeyValueStore.h"

#include <map>
#include <string>
#include <variant>

namespace Orv::Core {

// Preferences held in memory, for tests and tools. Saves are counted so that a test can see a flush.
class MemoryKeyValueStore final : public IKeyValueStore {
public:
    // True for a value of either kind, so GetInt may still return its default for a key found
    // here.
    bool HasKey(std::string_view key) const override { return _values.find(key) != _values.end(); }
    int GetInt(std::string_view key, int defaultValue = 0) const override
    {
        const auto found = _values.find(key);
        if (found == _values.end() || !std::holds_alternative<int>(found->second)) {
            return defaultValue;
        }
        return std::get<int>(found->second);
    }
    void SetInt(std::string_view key, int value) override { _values[std::string(key)] = value; }
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override
    {
        const auto found = _values.find(key);
        if (found == _values.end() || !std::holds_alternative<std::string>(found->second)) {
            return std::string(defaultValue);
        }
        return std::get<std::string>(found->second);
    }
    void SetString(std::string_view key, std::string_view value) override { _values[std::string(key)] = std::string(value); }
    void Save() override { ++Saves; }
    void DeleteKey(std::string_view key)
    {
        const auto found = _values.find(key);
        if (found != _values.end()) {
            _values.erase(found);
        }
    }

    int Saves = 0;

private:
    // The transparent std::less<> lets find take a string_view without building a std::string
    // first.
    std::map<std::string, std::variant<int, std::string>, std::less<>> _values;
};

} // namespace Orv::Core
