#pragma once

#include "engine/prefs/IPreferencesBackend.h"

namespace Engine::Prefs {

// Keeps the "stored" values in memory: for tests, which can preset them and read what was saved.
class MemoryPreferencesBackend final : public IPreferencesBackend {
public:
    MemoryPreferencesBackend() = default;
    explicit MemoryPreferencesBackend(PreferenceMap stored) : _stored(std::move(stored)) {}

    PreferenceMap Load() override { return _stored; }
    bool Save(const PreferenceMap& values) override
    {
        ++_saveCount;
        if (_failSaves) {
            return false;
        }
        _stored = values;
        return true;
    }

    const PreferenceMap& Stored() const { return _stored; }
    [[nodiscard]] int SaveCount() const { return _saveCount; }
    void SetFailSaves(bool fail) { _failSaves = fail; }

private:
    PreferenceMap _stored;
    int _saveCount = 0;
    bool _failSaves = false;
};

} // namespace Engine::Prefs
