#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Prefs {
class Preferences;
}
namespace Engine::Ui {
class Localization;
}

namespace Orv::Core {

class AudioManager;
class VibrationManager;

// The user's settings: music, sound, vibration and interface language, stored in the preferences and
// applied to the services that act on them.
class SettingsManager {
public:
    static constexpr std::string_view MusicOnKey = "MusicOn";
    static constexpr std::string_view SoundOnKey = "SoundOn";
    static constexpr std::string_view VibrationOnKey = "VibrationOn";
    static constexpr std::string_view LanguageKey = "Language";

    SettingsManager(AudioManager& audioManager, VibrationManager& vibrationManager, Engine::Prefs::Preferences& preferences,
                    Engine::Ui::Localization& languages);

    bool MusicOn() const { return _musicOn; }
    void SetMusicOn(bool value);
    bool SoundOn() const { return _soundsOn; }
    void SetSoundOn(bool value);
    bool VibrationOn() const { return _vibrationOn; }
    void SetVibrationOn(bool value);
    // Storing the index does not change the language; the caller has made it current already.
    int Language() const { return _language; }
    void SetLanguage(int value);

    // Hands the stored audio switches to the audio service.
    void InitAudioSettings();

private:
    AudioManager& _audioManager;
    VibrationManager& _vibrationManager;
    Engine::Prefs::Preferences& _preferences;
    Engine::Ui::Localization& _languages;
    bool _musicOn = false;
    bool _soundsOn = false;
    bool _vibrationOn = false;
    int _language = 0;

    void LoadData();
    bool ReadSwitch(std::string_view key) const;
};

} // namespace Orv::Core
