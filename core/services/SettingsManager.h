#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::Core {

class AudioManager;
class IKeyValueStore;
class VibrationManager;

// The localization facility as the settings need it: the enabled languages (names, and the parallel
// codes with regional variants) and making one current (remembered by the facility, no reload of a
// language that is already current).
class ILanguageSelector {
public:
    virtual ~ILanguageSelector() = default;
    virtual std::vector<std::string> LanguageNames() const = 0;
    virtual std::vector<std::string> LanguageCodes() const = 0;
    virtual void SetCurrentLanguage(const std::string& name, const std::string& code) = 0;
};

// The user's settings: music, sound, vibration and interface language, stored in the preferences and
// applied to the services that act on them.
class SettingsManager {
public:
    static constexpr std::string_view MusicOnKey = "MusicOn";
    static constexpr std::string_view SoundOnKey = "SoundOn";
    static constexpr std::string_view VibrationOnKey = "VibrationOn";
    static constexpr std::string_view LanguageKey = "Language";

    SettingsManager(AudioManager& audioManager, VibrationManager& vibrationManager, IKeyValueStore& preferences,
                    ILanguageSelector& languages);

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
    IKeyValueStore& _preferences;
    ILanguageSelector& _languages;
    bool _musicOn = false;
    bool _soundsOn = false;
    bool _vibrationOn = false;
    int _language = 0;

    void LoadData();
    bool ReadSwitch(std::string_view key) const;
};

} // namespace Orv::Core
