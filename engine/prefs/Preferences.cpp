/*
 * Serves reads from an in-memory map filled by the backend at construction, and writes the whole
 * map back on Save. The three typed getters look a key up and ask the variant for exactly their
 * type; the setters and MoveValue go through Set, which, like the deletes, marks the store dirty
 * until a Save succeeds.
 */
#include "engine/prefs/Preferences.h"

#include <stdexcept>

namespace Engine::Prefs {

Preferences::Preferences(std::unique_ptr<IPreferencesBackend> backend) : _backend(std::move(backend))
{
    if (!_backend) {
        throw std::invalid_argument("Preferences: a backend is required");
    }
    _values = _backend->Load();
}

int Preferences::GetInt(std::string_view key, int defaultValue) const
{
    const auto found = _values.find(key);
    if (found == _values.end()) {
        return defaultValue;
    }
    // There is no conversion between types: an int read of a stored 2.0f gives the default, not 2.
    const auto* value = std::get_if<int>(&found->second);
    return value != nullptr ? *value : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const
{
    const auto found = _values.find(key);
    if (found == _values.end()) {
        return defaultValue;
    }
    const auto* value = std::get_if<float>(&found->second);
    return value != nullptr ? *value : defaultValue;
}

std::string Preferences::GetString(std::string_view key, const std::string& defaultValue) const
{
    const auto found = _values.find(key);
    if (found == _values.end()) {
        return defaultValue;
    }
    const auto* value = std::get_if<std::string>(&found->second);
    return value != nullptr ? *value : defaultValue;
}

void Preferences::Set(std::string_view key, PreferenceValue value)
{
    auto found = _values.find(key);
    if (found == _values.end()) {
        _values.emplace(std::string(key), std::move(value));
    } else {
        found->second = std::move(value);
    }
    // Set even when the new value equals the old one.
    _dirty = true;
}

const PreferenceValue* Preferences::Find(std::string_view key) const
{
    const auto found = _values.find(key);
    return found != _values.end() ? &found->second : nullptr;
}

void Preferences::MoveValue(std::string_view from, std::string_view to)
{
    const auto found = _values.find(from);
    if (found == _values.end() || from == to) {
        return;
    }
    // Taken out before the erase, which destroys the entry; Set then marks the change.
    PreferenceValue value = std::move(found->second);
    _values.erase(found);
    Set(to, std::move(value));
}

void Preferences::DeleteKey(std::string_view key)
{
    const auto found = _values.find(key);
    if (found != _values.end()) {
        _values.erase(found);
        _dirty = true;
    }
}

void Preferences::DeleteAll()
{
    _values.clear();
    _dirty = true;
}

bool Preferences::Save()
{
    // A failed save leaves the dirty flag as it was, so the caller can try again.
    if (!_backend->Save(_values)) {
        return false;
    }
    _dirty = false;
    return true;
}

} // namespace Engine::Prefs
