/*
 * Keeps the user's switches and language index in members, in step with the preferences and the
 * services. The constructor reads and applies them once; after that each switch setter updates its
 * member, hands the value to its service and stores it as 1 or 0. SetLanguage only remembers and
 * stores the index.
 */
#include "core/services/SettingsManager.h"

#include "core/services/AudioManager.h"
#include "core/services/VibrationManager.h"
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/Localization.h"

namespace Orv::Core {

SettingsManager::SettingsManager(AudioManager& audioManager, VibrationManager& vibrationManager,
                                 Engine::Prefs::Preferences& preferences,
                                 Engine::Ui::Localization& languages)
    : _audioManager(audioManager), _vibrationManager(vibrationManager), _preferences(preferences), _languages(languages)
{
    LoadData();
    InitAudioSettings();
}

void SettingsManager::SetMusicOn(bool value)
{
    _musicOn = value;
    _audioManager.SetMusicOn(value);
    _preferences.SetInt(MusicOnKey, value ? 1 : 0);
}

void SettingsManager::SetSoundOn(bool value)
{
    _soundsOn = value;
    _audioManager.SetSoundOn(value);
    _preferences.SetInt(SoundOnKey, value ? 1 : 0);
}

void SettingsManager::SetVibrationOn(bool value)
{
    _vibrationOn = value;
    _vibrationManager.SetVibrationOn(value);
    _preferences.SetInt(VibrationOnKey, value ? 1 : 0);
}

void SettingsManager::SetLanguage(int value)
{
    _language = value;
    _preferences.SetInt(LanguageKey, value);
}

// Reads the preferences again instead of using the members, so a repeated call also picks up
// values stored elsewhere in the meantime.
void SettingsManager::InitAudioSettings()
{
    _musicOn = ReadSwitch(MusicOnKey);
    _audioManager.SetMusicOn(_musicOn);
    _soundsOn = ReadSwitch(SoundOnKey);
    _audioManager.SetSoundOn(_soundsOn);
}

void SettingsManager::LoadData()
{
    if (_preferences.HasKey(LanguageKey)) {
        const int index = _preferences.GetInt(LanguageKey);
        const std::vector<std::string> names = _languages.EnabledLanguageNames();
        // Names and codes are read with the same index, so it must fit both lists. With three
        // languages, 2 selects the last one, while 3 or -1 only logs the warning and _language
        // keeps its initial 0.
        const std::vector<std::string> codes = _languages.EnabledLanguageCodes();
        // A list that changed since the index was stored keeps the current language and the stored key.
        if (index >= 0 && static_cast<std::size_t>(index) < names.size() && static_cast<std::size_t>(index) < codes.size()) {
            _language = index;
            _languages.SetCurrentLanguage(names[static_cast<std::size_t>(index)], codes[static_cast<std::size_t>(index)]);
        } else {
            Engine::Core::Log::Warning("Stored language index {} is not among the {} enabled languages; the current "
                                       "language stays",
                                       index, names.size());
        }
    }
    _vibrationOn = ReadSwitch(VibrationOnKey);
    _vibrationManager.SetVibrationOn(_vibrationOn);
}

// A switch that was never stored counts as on. Otherwise 1 reads as on, and 0 or a negative number
// as off.
bool SettingsManager::ReadSwitch(std::string_view key) const
{
    return !_preferences.HasKey(key) || _preferences.GetInt(key) > 0;
}

} // namespace Orv::Core
