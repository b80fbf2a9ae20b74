/*
 * Checks that switches and a language index stored in preferences take effect while a
 * SettingsManager is being built, and that its setters write back to the same preferences. The
 * fixture owns the real and fake services the manager works on. A test fills _preferences first
 * and calls Create() afterwards, because the stored values are picked up during construction. A
 * last test, outside the fixture, turns the platform's network state into a yes or no.
 */
#include "core/services/AudioManager.h"
#include "core/services/InternetConnectionManager.h"
#include "core/services/SettingsManager.h"
#include "core/services/VibrationManager.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/platform/RecordingPlatformServices.h"
#include "engine/prefs/MemoryPreferencesBackend.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Localization.h"
#include "tests/core/services/AudioFakes.h"

#include <gtest/gtest.h>

namespace Orv::Core {
namespace {

using Engine::Platform::NetworkReachability;

class SettingsManagerTest : public ::testing::Test {
protected:
    SettingsManagerTest()
    {
        // The order of these calls fixes the stored indices: 0 is English, 1 Deutsch, 2 Español,
        // so 3 is the first index outside the list.
        _languages.AddLanguage({"English", "en-US"}, {{"Hello", "Hello"}});
        _languages.AddLanguage({"Deutsch", "de-DE"}, {{"Hello", "Hallo"}});
        _languages.AddLanguage({"Español", "es-ES"}, {{"Hello", "Hola"}});
    }
    // Runs before the members are destroyed, so the scene is emptied while the _assets handed to
    // the AudioManager still exist.
    ~SettingsManagerTest() override { Engine::Scene::SceneManager::Reset(); }

    SettingsManager& Create()
    {
        auto& object = Engine::Scene::GameObject::Create("AudioManager");
        _audio = &object.AddComponent<AudioManager>(AudioManager::Addresses{"M", "E", "U", "X"}, AudioConfig{}, _assets);
        _settings = std::make_unique<SettingsManager>(*_audio, _vibration, _preferences, _languages);
        return *_settings;
    }

    // Members are destroyed in reverse order, so _settings goes before the services it was built
    // on, and _vibration before its _platform.
    Engine::App::Application _app{std::make_unique<Engine::App::HeadlessBackend>()};
    Testing::FakeAudioAssets _assets;
    Engine::Prefs::Preferences _preferences{std::make_unique<Engine::Prefs::MemoryPreferencesBackend>()};
    Engine::Platform::RecordingPlatformServices _platform;
    VibrationManager _vibration{_platform};
    Engine::Ui::Localization _languages;
    AudioManager* _audio = nullptr;
    std::unique_ptr<SettingsManager> _settings;
};

TEST_F(SettingsManagerTest, FirstStartHasEverythingOnAndKeepsTheDefaultLanguage)
{
    // Turned off first, so that the later HapticsEnabled() check proves that building the manager
    // switched it on.
    _platform.SetHapticsEnabled(false);
    SettingsManager& settings = Create();
    EXPECT_TRUE(settings.MusicOn());
    EXPECT_TRUE(settings.SoundOn());
    EXPECT_TRUE(settings.VibrationOn());
    EXPECT_TRUE(_platform.HapticsEnabled());
    EXPECT_EQ(settings.Language(), 0);
    EXPECT_EQ(_languages.CurrentLanguageCode(), "en-US");
    EXPECT_FALSE(_preferences.HasKey("MusicOn")); // reading writes nothing
}

TEST_F(SettingsManagerTest, StoredSwitchesAreReadBySign)
{
    // Just a positive number counts as on: 7 is on, while 0 and -3 are off.
    _preferences.SetInt("MusicOn", -3);
    _preferences.SetInt("SoundOn", 7);
    _preferences.SetInt("VibrationOn", 0);
    SettingsManager& settings = Create();
    EXPECT_FALSE(settings.MusicOn());
    EXPECT_TRUE(settings.SoundOn());
    EXPECT_FALSE(settings.VibrationOn());
    EXPECT_FALSE(_platform.HapticsEnabled());

    settings.SetVibrationOn(true);
    settings.SetMusicOn(true);
    settings.SetSoundOn(false);
    EXPECT_TRUE(_platform.HapticsEnabled());
    EXPECT_TRUE(_vibration.VibrationOn());
    // The setters store plain 1 and 0, so the odd values from above (-3 and 7) are replaced.
    EXPECT_EQ(_preferences.GetInt("VibrationOn"), 1);
    EXPECT_EQ(_preferences.GetInt("MusicOn"), 1);
    EXPECT_EQ(_preferences.GetInt("SoundOn"), 0);
}

TEST_F(SettingsManagerTest, StoredLanguageIsMadeCurrentAndAnIndexOutsideTheListKeepsTheDefault)
{
    _preferences.SetInt("Language", 1);
    SettingsManager& settings = Create();
    EXPECT_EQ(settings.Language(), 1);
    EXPECT_EQ(_languages.CurrentLanguage(), "Deutsch");

    _languages.SetCurrentLanguageByCode("es-ES");
    settings.SetLanguage(2); // stored only: the caller made it current already
    EXPECT_EQ(_preferences.GetInt("Language"), 2);

    // Opened before the second manager is built, since the warning is logged during its
    // construction.
    Engine::Core::LogCapture log;
    // Spanish is still current from the step above, so English is put back for the check that a
    // rejected index leaves the language alone.
    _languages.SetCurrentLanguageByCode("en-US");
    _preferences.SetInt("Language", 3);
    SettingsManager outside(*_audio, _vibration, _preferences, _languages);
    EXPECT_EQ(outside.Language(), 0);
    EXPECT_EQ(_languages.CurrentLanguageCode(), "en-US");
    EXPECT_EQ(_preferences.GetInt("Language"), 3); // kept for a list that may come back
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Warning, "Stored language index 3"));

    // The other end of the range: a negative index is rejected like one that is too large.
    _preferences.SetInt("Language", -1);
    SettingsManager negative(*_audio, _vibration, _preferences, _languages);
    EXPECT_EQ(_languages.CurrentLanguageCode(), "en-US");
}

TEST(InternetConnectionManagerTest, AnyReachabilityCounts)
{
    Engine::Platform::RecordingPlatformServices platform;
    InternetConnectionManager manager(platform);
    // Set after the manager was built, so the check must read the state at the time of the call.
    platform.NetworkState = NetworkReachability::NotReachable;
    EXPECT_FALSE(manager.CheckForInternetConnection());
    platform.NetworkState = NetworkReachability::ReachableViaCarrierDataNetwork;
    EXPECT_TRUE(manager.CheckForInternetConnection());
    platform.NetworkState = NetworkReachability::ReachableViaLocalAreaNetwork;
    EXPECT_TRUE(manager.CheckForInternetConnection());
}

} // namespace
} // namespace Orv::Core
