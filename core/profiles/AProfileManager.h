#pragma once

#include "core/config/ConfigManager.h"
#include "core/profiles/ProfileJson.h"
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace Orv::Core {

// Loads, saves and deletes one profile record in the preferences store and keeps its typed state list.
// Main thread only. T is PlayerData or MetaData.
template <typename T>
class AProfileManager {
public:
    using StatePredicate = std::function<bool(const State&)>;

    AProfileManager(ConfigManager& configManager, Engine::Prefs::Preferences& preferences, std::string prefsKey)
        : _configManager(configManager), _preferences(preferences), _prefsKey(std::move(prefsKey))
    {
    }
    virtual ~AProfileManager() = default;
    AProfileManager(const AProfileManager&) = delete;
    AProfileManager& operator=(const AProfileManager&) = delete;

    const std::string& PrefsKey() const { return _prefsKey; }
    // Where a stored copy that cannot be read is kept aside.
    std::string CorruptKey() const { return _prefsKey + "_corrupt"; }
    // Null before the first load and after Clean.
    T* Data() const { return _data.get(); }

    // Reads the stored record. A missing, empty or null one is replaced by a fresh record with the start
    // content, stored at once; so is one that cannot be read, after it is logged and kept aside.
    void LoadData()
    {
        const auto& values = _preferences.Values();
        const auto it = values.find(_prefsKey);
        if (it != values.end()) {
            const auto* text = std::get_if<std::string>(&it->second);
            if (text == nullptr) {
                SetAside("the stored value is not a text");
            } else if (!IsBlank(*text)) {
                auto data = std::make_unique<T>();
                std::string error;
                switch (ProfileJson::Read(*text, *data, error)) {
                case ProfileJson::ReadResult::Read:
                    _data = std::move(data);
                    return;
                case ProfileJson::ReadResult::Null:
                    break;
                case ProfileJson::ReadResult::Invalid:
                    SetAside(error);
                    break;
                }
            }
        }
        ResetToDefault();
    }

    // A start content that cannot be made raises and leaves the record as it was, unsaved.
    void ResetToDefault()
    {
        auto previous = std::move(_data);
        _data = std::make_unique<T>();
        try {
            InitDefaultContent();
        } catch (...) {
            _data = std::move(previous);
            throw;
        }
        Save();
    }

    // Writes the record under PrefsKey; the store goes to disk on its own schedule. Without a record (after
    // Clean) nothing is written, so a late save cannot bring back a profile that was deleted.
    void Save()
    {
        if (!_data) {
            Engine::Core::Log::Warning("[Profiles]: \"" + _prefsKey + "\" was not saved: the profile was cleaned");
            return;
        }
        _preferences.SetString(_prefsKey, ProfileJson::Write(*_data));
    }

    void Clean()
    {
        _data.reset();
        _preferences.DeleteKey(_prefsKey);
    }

    // Without a loaded record (after Clean) the state operations find nothing and change nothing.
    void AddState(std::shared_ptr<State> state)
    {
        if (_data) {
            _data->States().push_back(std::move(state));
        }
    }

    void RemoveState(const State* state)
    {
        if (!_data) {
            return;
        }
        auto& states = _data->States();
        const auto it = std::find_if(states.begin(), states.end(), [&](const auto& s) { return s.get() == state; });
        if (it != states.end()) {
            states.erase(it);
        }
    }

    template <typename TState>
    bool HaveState(std::string_view id) const
    {
        return GetState<TState>(id) != nullptr;
    }

    // The first state with that id, if it is a TState.
    template <typename TState>
    [[nodiscard]] std::shared_ptr<TState> GetState(std::string_view id) const
    {
        if (!_data) {
            return nullptr;
        }
        for (const auto& state : _data->States()) {
            if (state && state->Id == id) {
                return std::dynamic_pointer_cast<TState>(state);
            }
        }
        return nullptr;
    }

    template <typename TState>
    [[nodiscard]] bool TryGetState(std::string_view id, std::shared_ptr<TState>& result) const
    {
        result = GetState<TState>(id);
        return result != nullptr;
    }

    template <typename TState>
    [[nodiscard]] std::vector<std::shared_ptr<TState>> GetStates() const
    {
        std::vector<std::shared_ptr<TState>> result;
        if (!_data) {
            return result;
        }
        for (const auto& state : _data->States()) {
            if (auto typed = std::dynamic_pointer_cast<TState>(state)) {
                result.push_back(std::move(typed));
            }
        }
        return result;
    }

    template <typename TState>
    [[nodiscard]] std::vector<std::shared_ptr<TState>> GetStates(std::string_view id) const
    {
        std::vector<std::shared_ptr<TState>> result;
        if (!_data) {
            return result;
        }
        for (const auto& state : _data->States()) {
            if (state && state->Id == id) {
                if (auto typed = std::dynamic_pointer_cast<TState>(state)) {
                    result.push_back(std::move(typed));
                }
            }
        }
        return result;
    }

    virtual void InitDefaultContent() = 0;
    virtual void ApplyContent(const std::shared_ptr<Content>& content) = 0;

protected:
    // Replaces the states with that id by newState: states for which removeIf does not hold are left alone;
    // the first for which revertIf holds stops the replacement (states removed before it stay removed).
    template <typename TState>
    void TryOverrideState(std::string_view id, std::shared_ptr<TState> newState, const StatePredicate& revertIf,
                          const StatePredicate& removeIf)
    {
        if (!HaveState<TState>(id)) {
            AddState(std::move(newState));
            return;
        }
        for (const auto& state : GetStates<TState>(id)) {
            if (removeIf && !removeIf(*state)) {
                continue;
            }
            if (revertIf && revertIf(*state)) {
                return;
            }
            RemoveState(state.get());
        }
        AddState(std::move(newState));
    }

    const GlobalConfigStorage* Configs() const { return _configManager.Configs().get(); }

private:
    [[nodiscard]] static bool IsBlank(const std::string& text)
    {
        return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
    }

    // The bad copy kept is the stored value itself, whatever its type; the record is then written anew.
    void SetAside(const std::string& why)
    {
        Engine::Core::Log::Error("[Profiles]: the stored \"" + _prefsKey + "\" cannot be read (" + why +
                                 "); it is kept under \"" + CorruptKey() + "\" and the profile starts anew");
        _preferences.MoveValue(_prefsKey, CorruptKey());
    }

    ConfigManager& _configManager;
    Engine::Prefs::Preferences& _preferences;
    std::string _prefsKey;
    std::unique_ptr<T> _data;
};

} // namespace Orv::Core
