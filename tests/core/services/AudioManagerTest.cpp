/*
 * Checks the audio manager, its source pool and the system that feeds it requests, using fakes for
 * clips, sources and mixer. The main fixture installs the manager and settings in a fixed order
 * and steps a headless application, as loading begins with the manager's first frame and switches
 * act a frame later. Most tests drive the manager directly and read the fake source's counters and
 * the mixer's values. The system tests reuse that fixture and put requests into an ECS world, and
 * the last tests create the manager from a JSON template and without a loader.
 */
#include "core/services/AudioManager.h"
#include "core/services/AudioSystem.h"
#include "core/services/ServiceTypes.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/ObjectTree.h"
#include "engine/serialize/Services.h"
#include "core/services/PlayAudioRequest.h"
#include "core/services/PlayMusicRequest.h"
#include "core/services/PlayUiSoundRequest.h"
#include "core/services/StopMusicRequest.h"
#include "engine/prefs/MemoryPreferencesBackend.h"
#include "engine/prefs/Preferences.h"
#include "core/services/SettingsManager.h"
#include "core/services/VibrationManager.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/platform/RecordingPlatformServices.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Localization.h"
#include "tests/core/services/AudioFakes.h"

#include <gtest/gtest.h>

namespace Orv::Core {
namespace {

using Engine::Core::LogCapture;
using Engine::Core::LogLevel;
using Engine::Scene::GameObject;
using Testing::FakeAudioSource;


// Keys are what callers pass to the manager and addresses are what the assets load, so both appear
// in the assertions below.
AudioConfig TestConfig()
{
    return AudioConfig({{"Hit", "Audio/Sfx/Hit"}, {"Silent", "Audio/Sfx/Silent"}},
                       {{SoundType::Click, "Audio/Ui/Click"}},
                       {{"Main", "Audio/Music/Main"}, {"Boss", "Audio/Music/Boss"}});
}

class AudioManagerTest : public ::testing::Test {
protected:
    AudioManagerTest()
    {
        // Each address in the configuration needs an entry here, or loading fails as a whole. The
        // one for "Silent" is negative: it loads without error but yields no clip.
        _assets.Clips = {{"Audio/Sfx/Hit", 0.25f},
                         {"Audio/Sfx/Silent", -1.0f},
                         {"Audio/Ui/Click", 0.15f},
                         {"Audio/Music/Main", 60.0f},
                         {"Audio/Music/Boss", 30.0f}};
    }
    // Removes the scene's objects while the assets and settings they refer to are still alive, as
    // members are destroyed only after this body.
    ~AudioManagerTest() override { Engine::Scene::SceneManager::Reset(); }

    // The installer's order: the audio manager, then the settings, which apply the stored switches at
    // once, before the manager has started.
    void Install(AudioConfig config = TestConfig())
    {
        auto& object = GameObject::Create("AudioManager");
        // The manager is given the fixture's assets here, so a test has to change or hold clips
        // before it calls Install.
        _audio = &object.AddComponent<AudioManager>(
            AudioManager::Addresses{"Audio/MusicSource", "Audio/EffectsSource", "Audio/UiSource", "Audio/Mixer"},
            std::move(config), _assets);
        _settings = std::make_unique<SettingsManager>(*_audio, _vibration, _preferences, _languages);
        _audio->SetSettingsManager(_settings.get());
    }

    // Brings the manager to its loaded state. Preferences set before this call count as stored
    // switches; the second frame lets them take effect.
    void StartUp()
    {
        Install();
        Frames(1);
        _init = _audio->Init();
        Frames(1);
        ASSERT_TRUE(_init.IsCompletedSuccessfully());
    }

    // Each step is 0.05 seconds of the headless backend's time, so six steps make 0.3 seconds.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            _app.Step();
        }
    }

    // The cast holds because each source comes from the fake templates. Usable once the manager
    // has its music source.
    FakeAudioSource& Music() const { return static_cast<FakeAudioSource&>(*_audio->MusicSource()); }
    std::optional<std::optional<float>> Mixer(std::string_view parameter) const
    {
        return _assets.Mixer->Value(std::string(parameter));
    }
    // The template must have been loaded before, since an unknown address would add an empty
    // pointer to the map.
    int Instances(const std::string& address) { return _assets.Templates[address]->Instances; }

    Engine::App::Application _app{std::make_unique<Engine::App::HeadlessBackend>(0.05)};
    Testing::FakeAudioAssets _assets;
    Engine::Prefs::Preferences _preferences{std::make_unique<Engine::Prefs::MemoryPreferencesBackend>()};
    Engine::Platform::RecordingPlatformServices _platform;
    VibrationManager _vibration{_platform};
    Engine::Ui::Localization _languages;
    // Owned by its scene object; the fixture only points at it.
    AudioManager* _audio = nullptr;
    std::unique_ptr<SettingsManager> _settings;
    Engine::Async::Task<> _init;
};

// Wrapping this gives "touched, then cleared". A bare nullopt would make the outer optional empty,
// which means "never touched".
constexpr std::optional<float> Cleared = std::nullopt;

TEST_F(AudioManagerTest, MusicSwitchedOffPlaysMutedAtMinus80AndSwitchingOnUnmutesWithoutRestart)
{
    _preferences.SetInt("MusicOn", 0);
    StartUp();
    _audio->Load("Main");
    // Music that is switched off still runs, only muted, which is what lets it go on later without
    // a second Play.
    EXPECT_TRUE(Music().Playing);
    EXPECT_TRUE(Music().Loop);
    EXPECT_EQ(Music().Clip()->Address(), "Audio/Music/Main");
    EXPECT_TRUE(Music().Mute());
    EXPECT_EQ(Mixer(AudioManager::VolumeMusic), std::optional<std::optional<float>>(-80.0f));
    // The sound switch is on by default, and applying it clears the parameter, so it reads as
    // cleared and not as untouched.
    EXPECT_EQ(Mixer(AudioManager::VolumeSound), std::optional<std::optional<float>>(Cleared));

    _settings->SetMusicOn(true);
    // The preference is written at once, while the source and mixer follow a frame later.
    EXPECT_EQ(_preferences.GetInt("MusicOn"), 1);
    Frames(1); // a switch acts from the next frame on
    EXPECT_FALSE(Music().Mute());
    EXPECT_EQ(Mixer(AudioManager::VolumeMusic), std::optional<std::optional<float>>(Cleared));
    EXPECT_EQ(Music().Plays, 1); // not restarted
}

TEST_F(AudioManagerTest, MusicRestartsOnTheSameKeyIgnoresUnknownKeysAndStops)
{
    StartUp();
    _audio->Load("Main");
    _audio->PlayMusic("Main");
    // Load played once; asking for the same key again stopped the source and played it anew, hence
    // two plays and one stop.
    EXPECT_EQ(Music().Plays, 2);
    EXPECT_EQ(Music().Stops, 1);
    _audio->PlayMusic("Nope");
    // An unknown key leaves the current music running and does not stop it first.
    EXPECT_EQ(Music().Plays, 2);
    _audio->PlayMusic("Boss");
    _audio->StopMusic();
    EXPECT_FALSE(Music().Playing);
    // Stopping keeps the last clip on the source.
    EXPECT_EQ(Music().Clip()->Address(), "Audio/Music/Boss");
    EXPECT_EQ(_assets.ClipLoads["Audio/Music/Main"], 1); // preloaded once, then cached
}

TEST_F(AudioManagerTest, EffectsAndInterfaceSoundsUsePooledSourcesOnlyWithSoundOn)
{
    _preferences.SetInt("SoundOn", 0);
    StartUp();
    EXPECT_EQ(Mixer(AudioManager::VolumeSound), std::optional<std::optional<float>>(-80.0f));
    _audio->PlayAudio("Hit", {1, 2, 3});
    _audio->PlayUISound(SoundType::Click);
    // The templates were loaded at start, but with sound off no source is created from them.
    EXPECT_EQ(Instances("Audio/EffectsSource"), 0);
    EXPECT_EQ(Instances("Audio/UiSource"), 0);

    _settings->SetSoundOn(true);
    Frames(1);
    _audio->PlayAudio("Hit", {1, 2, 3});
    _audio->PlayUISound(SoundType::Click);
    _audio->PlayUISound(SoundType::None); // not configured
    EXPECT_EQ(Instances("Audio/EffectsSource"), 1);
    EXPECT_EQ(Instances("Audio/UiSource"), 1);
    // The source is still in use by the running clip, so none is idle yet.
    EXPECT_EQ(_audio->IdleEffectSources(), 0u);
    // Six frames of 0.05 seconds outlast the 0.25 second effect and the 0.15 second click, after
    // which both sources return to their pools.
    Frames(6); // 0.3 s of real time: both clips are over
    EXPECT_EQ(_audio->IdleEffectSources(), 1u);
    EXPECT_EQ(_audio->IdleUiSources(), 1u);

    _audio->PlayAudio("Hit", {4, 5, 6});
    EXPECT_EQ(Instances("Audio/EffectsSource"), 1); // the idle one is reused
}

TEST_F(AudioManagerTest, MissingClipIsLoggedAndPlaysNothing)
{
    StartUp();
    // Created after the start so that only messages from the play call are captured.
    LogCapture log;
    _audio->PlayAudio("Silent", {});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No clip for audio key: Silent"));
    // The missing clip is noticed before a source is taken, so the pool stays untouched.
    EXPECT_EQ(Instances("Audio/EffectsSource"), 0);
}

TEST_F(AudioManagerTest, StoppedManagerIgnoresSwitchesAndPlaysUntilTheNextLoad)
{
    StartUp();
    _audio->Load("Main");
    _audio->Stop();
    EXPECT_FALSE(Music().Playing);
    _settings->SetMusicOn(false);
    _settings->SetSoundOn(false);
    Frames(1);
    // The source and mixer keep the state they had when the manager was stopped, although the
    // settings were changed.
    EXPECT_FALSE(Music().Mute());
    EXPECT_EQ(Mixer(AudioManager::VolumeMusic), std::optional<std::optional<float>>(Cleared));
    EXPECT_TRUE(_audio->SoundOn());
    // PlayMusic does not end the stopped state; only Load does, as the next step shows.
    _audio->PlayMusic("Boss");
    EXPECT_FALSE(Music().Playing);

    _audio->Load("Boss");
    EXPECT_TRUE(Music().Playing);
    EXPECT_FALSE(Music().Mute()); // the earlier state until the switch is set again
}

TEST_F(AudioManagerTest, LoadingFailuresFailInitAndEveryLaterCall)
{
    LogCapture log;
    // One missing clip is enough to fail the loading of everything. It has to go before the
    // manager's first frame, when loading starts.
    _assets.Clips.erase("Audio/Music/Boss");
    Install();
    Frames(2); // the switches the settings applied fail with the loading
    // One error for each of the two switches, music and sound, as both wait for the loading.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    auto init = _audio->Init();
    ASSERT_TRUE(init.IsFaulted());
    _audio->PlayMusic("Main");
    // The failed Init and the play call together add a single entry, taking the count from 2 to 3.
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no clip at Audio/Music/Boss"));
}

TEST_F(AudioManagerTest, DuplicateKeyFailsTheStart)
{
    LogCapture log;
    // The same key twice is refused even though both entries name the same address.
    Install(AudioConfig({{"Hit", "Audio/Sfx/Hit"}, {"Hit", "Audio/Sfx/Hit"}}, {}, {}));
    Frames(1);
    auto init = _audio->Init();
    ASSERT_TRUE(init.IsFaulted());
    // Asking a faulted task for its result throws the exception it holds.
    EXPECT_THROW(init.Result(), std::invalid_argument);
}

TEST_F(AudioManagerTest, PlayWaitsForTheLoadingStartedAtStart)
{
    // Held before the first frame, because that is when the clips are requested.
    _assets.Hold("Audio/Music/Main");
    Install();
    Frames(1);
    auto init = _audio->Init();
    // Asked for while a clip is still loading: the request is kept and carried out when loading
    // ends.
    _audio->Load("Main");
    EXPECT_FALSE(init.IsCompleted());
    EXPECT_FALSE(Music().Playing);
    _assets.Release("Audio/Music/Main", 60.0f);
    // No frame is stepped after the release, so completing the clip must finish Init and start the
    // music within that call.
    EXPECT_TRUE(init.IsCompletedSuccessfully());
    EXPECT_TRUE(Music().Playing);
}

TEST(AudioSourcePoolTest, HandsOutTheLastReturnedAndDestroysBeyondThirtyIdle)
{
    Engine::App::Application app(std::make_unique<Engine::App::HeadlessBackend>());
    auto& root = GameObject::Create("Root");
    int created = 0;
    int destroyed = 0;
    // The callbacks create a source, pause a returned one and destroy one that finds the pool
    // full; the second is left null, so taking a source triggers nothing extra.
    AudioSourcePool pool({[&]() -> IAudioSource& {
                              ++created;
                              return GameObject::Create("Source", &root.GetTransform()).AddComponent<FakeAudioSource>();
                          },
                          nullptr, [](IAudioSource& source) { source.Pause(); },
                          [&](IAudioSource& source) {
                              ++destroyed;
                              GameObject::Destroy(&source.GetGameObject());
                          }});
    std::vector<IAudioSource*> taken;
    // Nothing is returned in between, so each Get has to create a source: 31, one more than the
    // pool keeps idle.
    for (int i = 0; i < 31; ++i) {
        taken.push_back(&pool.Get());
    }
    for (IAudioSource* source : taken) {
        pool.Release(*source);
    }
    EXPECT_EQ(created, 31);
    EXPECT_EQ(pool.CountInactive(), 30u);
    // The 31st return finds 30 idle and destroys taken[30]. That leaves taken[29] as the newest
    // idle source, and taken[30] must not be used any more.
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(static_cast<FakeAudioSource*>(taken[0])->Paused);
    EXPECT_EQ(&pool.Get(), taken[29]); // the most recently returned idle source
    pool.Release(*taken[29]);
    pool.Release(*taken[29]); // a second return of the same source is ignored
    EXPECT_EQ(pool.CountInactive(), 30u);
    Engine::Scene::SceneManager::Reset();
}

} // namespace
} // namespace Orv::Core

namespace Orv::Core {
namespace {

// Adds a world and a system group to the manager's fixture. The manager must be started before the
// system is built on it.
class AudioSystemTest : public AudioManagerTest {
protected:
    // Initialising the group is what makes the system load the main music, before any Run.
    void Build(const std::string& mainMusic)
    {
        _group = std::make_unique<Engine::Ecs::SystemGroup>(_owner);
        _group->Add<AudioSystem>(*_audio, mainMusic);
        _group->Init();
    }

    // Puts each request on an entity of its own, so an empty world after a run shows that the
    // requests were consumed.
    template <typename T>
    void RequestOf(T request)
    {
        _world->GetStore<T>().Add(_world->NewEntity()) = std::move(request);
    }

    std::shared_ptr<Engine::Ecs::World> _owner = Engine::Ecs::World::Create();
    Engine::Ecs::World* _world = _owner.get();
    std::unique_ptr<Engine::Ecs::SystemGroup> _group;
};

TEST_F(AudioSystemTest, BuildingStartsTheMainMusicAndRequestsAreServedInOrderThenDeleted)
{
    StartUp();
    // With the manager stopped first, the checks after Build show that building the system wakes
    // it again.
    _audio->Stop(); // the previous world went
    Build("Main");
    EXPECT_FALSE(_audio->IsStopped());
    EXPECT_TRUE(Music().Playing);
    EXPECT_EQ(Music().Clip()->Address(), "Audio/Music/Main");

    // Added before the music request yet served after it: the order depends on the kind of
    // request, not on when it was added.
    RequestOf(StopMusicRequest{});
    RequestOf(PlayMusicRequest{"Boss"});
    RequestOf(PlayUiSoundRequest{SoundType::Click});
    RequestOf(PlayAudioRequest{"Hit", {1, 0, 2}});
    _group->Run();
    EXPECT_FALSE(Music().Playing); // the stop comes after the music in the same run
    EXPECT_EQ(Music().Clip()->Address(), "Audio/Music/Boss");
    EXPECT_EQ(Instances("Audio/UiSource"), 1);
    EXPECT_EQ(Instances("Audio/EffectsSource"), 1);
    EXPECT_EQ(_world->GetAliveEntitiesCount(), 0);

    // Destroying the group stops the manager, the same state the test set by hand at the
    // beginning.
    _group->Destroy();
    EXPECT_TRUE(_audio->IsStopped());
}

} // namespace
} // namespace Orv::Core

namespace Orv::Core {
namespace {

TEST_F(AudioManagerTest, ComesFromItsTemplateWithTheInjectedLoader)
{
    // The type name in the JSON can be resolved only after this registration.
    RegisterServiceTypes();
    // The loader cannot come from the JSON, so it is bound as a service for the build and
    // instantiation, then unbound so that later tests do not find this fixture's assets.
    Engine::Serialize::Services::Bind<IAudioAssets>(_assets);
    Engine::Serialize::BuildOptions options;
    options.File = "Templates/AudioManager.json";
    options.AsTemplate = true;
    auto built = Engine::Serialize::ObjectTree::BuildTemplate(nlohmann::json::parse(R"({
      "name": "AudioManager",
      "components": [{"type": "AudioManager",
        "MusicAudioSourcePath": "Audio/MusicSource", "EffectsAudioSourcePath": "Audio/EffectsSource",
        "UiAudioSourcePath": "Audio/UiSource", "MixerPath": "Audio/Mixer",
        "Config": {"Audio": [{"Key": "Hit", "ClipPath": "Audio/Sfx/Hit"}],
                   "Sounds": [{"Key": "Click", "ClipPath": "Audio/Ui/Click"}],
                   "Music": [{"Key": "Main", "ClipPath": "Audio/Music/Main"}]}}]
    })"), options);
    ASSERT_TRUE(built.Ok()) << built.Errors.front();
    _audio = Engine::Serialize::Instantiate(*built.Roots.front()).GetComponent<AudioManager>();
    Engine::Serialize::Services::Unbind<IAudioAssets>();
    ASSERT_NE(_audio, nullptr);
    // The instance needs a first frame to start loading, just like one added by code. No settings
    // manager is attached here.
    Frames(1);
    auto init = _audio->Init();
    ASSERT_TRUE(init.IsCompletedSuccessfully());
    _audio->Load("Main");
    EXPECT_EQ(Music().Clip()->Address(), "Audio/Music/Main");
    // Loaded once though never played: the sound key given as text in the JSON was understood and
    // its clip preloaded.
    EXPECT_EQ(_assets.ClipLoads["Audio/Ui/Click"], 1);
}

TEST_F(AudioManagerTest, WithoutALoaderInitFails)
{
    Engine::Core::LogCapture log;
    auto& object = GameObject::Create("AudioManager");
    // The default constructor supplies neither loader nor addresses. Init has to report that
    // through its task.
    _audio = &object.AddComponent<AudioManager>();
    Frames(1);
    EXPECT_TRUE(_audio->Init().IsFaulted());
}

} // namespace
} // namespace Orv::Core
