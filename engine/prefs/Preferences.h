#pragma once

#include "engine/prefs/IPreferencesBackend.h"

#include <memory>
#include <string>
#include <string_view>

namespace Engine::Prefs {

// The typed key-value store of the player's settings and progress. Values are read from the backend
// once, at construction; changes stay in memory until Save. A key holds one value: setting it with another
// type replaces it, and a typed read of a key of another type gives the default. Main thread only.
class Preferences {
public:
    explicit Preferences(std::unique_ptr<IPreferencesBackend> backend);

    [[nodiscard]] int GetInt(std::string_view key, int defaultValue = 0) const;
    [[nodiscard]] float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, const std::string& defaultValue = {}) const;
    void SetInt(std::string_view key, int value) { Set(key, value); }
    void SetFloat(std::string_view key, float value) { Set(key, value); }
    void SetString(std::string_view key, std::string value) { Set(key, std::move(value)); }

    [[nodiscard]] bool HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }
    // The stored value of whatever type; null when the key is missing.
    [[nodiscard]] const PreferenceValue* Find(std::string_view key) const;
    // Moves the stored value itself, whatever its type, to another key (replacing what that held), so a
    // bad record can be kept aside as it was; nothing when the key is missing.
    void MoveValue(std::string_view from, std::string_view to);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes the whole store through the backend; false when it failed (logged by the backend).
    bool Save();
    [[nodiscard]] bool IsDirty() const { return _dirty; }

    const PreferenceMap& Values() const { return _values; }
    IPreferencesBackend& Backend() { return *_backend; }

private:
    void Set(std::string_view key, PreferenceValue value);

    std::unique_ptr<IPreferencesBackend> _backend;
    PreferenceMap _values;
    bool _dirty = false;
};

} // namespace Engine::Prefs
