#include "core/services/AudioManager.h"
#include "core/services/InternetConnectionManager.h"
#include "core/services/MemoryKeyValueStore.h"
#include "core/services/SettingsManager.h"
#include "core/services/VibrationManager.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "tests/core/services/AudioFakes.h"

#include <gtest/gtest.h>

namespace Orv::Core {
namespace {

class Languages final : public ILanguageSelector {
public:
    std::vector<std::string> LanguageNames() const override { return {"English", "Deutsch", "Español"}; }
    std::vector<std::string> LanguageCodes() const override { return {"en-US", "de-DE", "es-ES"}; }
    void SetCurrentLanguage(const std::string& name, const std::string& code) override
    {
        Made.push_back(name + "/" + code);
    }
    std::vector<std::string> Made;
};

class SettingsManagerTest : public ::testing::Test {
protected:
    ~SettingsManagerTest() override { Engine::Scene::SceneManager::Reset(); }

    SettingsManager& Create()
    {
        auto& object = Engine::Scene::GameObject::Create("AudioManager");
        _audio = &object.AddComponent<AudioManager>(AudioManager::Addresses{"M", "E", "U", "X"}, AudioConfig{}, _assets);
        _settings = std::make_unique<SettingsManager>(*_audio, _vibration, _preferences, _languages);
        return *_settings;
    }

    Engine::App::Application _app{std::make_unique<Engine::App::HeadlessBackend>()};
    Testing::FakeAudioAssets _assets;
    MemoryKeyValueStore _preferences;
    std::vector<bool> _haptics;
    VibrationManager _vibration{[this](bool on) { _haptics.push_back(on); }};
    Languages _languages;
    AudioManager* _audio = nullptr;
    std::unique_ptr<SettingsManager> _settings;
};

TEST_F(SettingsManagerTest, FirstStartHasEverythingOnAndKeepsTheDefaultLanguage)
{
    SettingsManager& settings = Create();
    EXPECT_TRUE(settings.MusicOn());
    EXPECT_TRUE(settings.SoundOn());
    EXPECT_TRUE(settings.VibrationOn());
    EXPECT_EQ(settings.Language(), 0);
    EXPECT_TRUE(_languages.Made.empty());
    EXPECT_EQ(_haptics, (std::vector<bool>{true}));
    EXPECT_FALSE(_preferences.HasKey("MusicOn")); // reading writes nothing
}

TEST_F(SettingsManagerTest, StoredSwitchesAreReadBySign)
{
    _preferences.SetInt("MusicOn", -3);
    _preferences.SetInt("SoundOn", 7);
    _preferences.SetInt("VibrationOn", 0);
    SettingsManager& settings = Create();
    EXPECT_FALSE(settings.MusicOn());
    EXPECT_TRUE(settings.SoundOn());
    EXPECT_FALSE(settings.VibrationOn());
    EXPECT_EQ(_haptics, (std::vector<bool>{false}));

    settings.SetVibrationOn(true);
    settings.SetMusicOn(true);
    settings.SetSoundOn(false);
    EXPECT_EQ(_haptics, (std::vector<bool>{false, true}));
    EXPECT_TRUE(_vibration.VibrationOn());
    EXPECT_EQ(_preferences.GetInt("VibrationOn"), 1);
    EXPECT_EQ(_preferences.GetInt("MusicOn"), 1);
    EXPECT_EQ(_preferences.GetInt("SoundOn"), 0);
}

TEST_F(SettingsManagerTest, StoredLanguageIsMadeCurrentAndAnIndexOutsideTheListKeepsTheDefault)
{
    _preferences.SetInt("Language", 1);
    SettingsManager& settings = Create();
    EXPECT_EQ(settings.Language(), 1);
    EXPECT_EQ(_languages.Made, (std::vector<std::string>{"Deutsch/de-DE"}));

    settings.SetLanguage(2); // stored only: the caller made it current already
    EXPECT_EQ(_preferences.GetInt("Language"), 2);
    EXPECT_EQ(_languages.Made.size(), 1u);

    Engine::Core::LogCapture log;
    _languages.Made.clear();
    _preferences.SetInt("Language", 3);
    SettingsManager outside(*_audio, _vibration, _preferences, _languages);
    EXPECT_EQ(outside.Language(), 0);
    EXPECT_TRUE(_languages.Made.empty());
    EXPECT_EQ(_preferences.GetInt("Language"), 3); // kept for a list that may come back
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Warning, "Stored language index 3"));

    _preferences.SetInt("Language", -1);
    SettingsManager negative(*_audio, _vibration, _preferences, _languages);
    EXPECT_TRUE(_languages.Made.empty());
}

TEST(InternetConnectionManagerTest, AnyReachabilityCounts)
{
    NetworkReachability reachability = NetworkReachability::NotReachable;
    InternetConnectionManager manager([&] { return reachability; });
    EXPECT_FALSE(manager.CheckForInternetConnection());
    reachability = NetworkReachability::ReachableViaCarrierDataNetwork;
    EXPECT_TRUE(manager.CheckForInternetConnection());
    reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    EXPECT_TRUE(manager.CheckForInternetConnection());
    EXPECT_FALSE(InternetConnectionManager(nullptr).CheckForInternetConnection());
}

} // namespace
} // namespace Orv::Core
