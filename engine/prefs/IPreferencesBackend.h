#pragma once

#include <map>
#include <string>
#include <variant>

namespace Engine::Prefs {

using PreferenceValue = std::variant<int, float, std::string>;
using PreferenceMap = std::map<std::string, PreferenceValue, std::less<>>;

// Where a preferences store keeps its values between runs.
class IPreferencesBackend {
public:
    virtual ~IPreferencesBackend() = default;
    // The stored values; a store that cannot be read yields an empty map (the backend logs why).
    virtual PreferenceMap Load() = 0;
    // Replaces the stored values whole; false (and a log line) when that failed, the old copy then stays.
    virtual bool Save(const PreferenceMap& values) = 0;
};

} // namespace Engine::Prefs
