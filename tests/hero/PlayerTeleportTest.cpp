// The hero's recall to the Nexus: the channel on the teleport button's event, what breaks it, and the move
// onto the Nexus's pivot after the real-time delay.
#include "hero/InputComponent.h"
#include "hero/IsTeleportingComponent.h"
#include "hero/OnAfterTeleportingEvent.h"
#include "hero/OnUiInputEvent.h"
#include "hero/PlayerComponent.h"
#include "hero/PlayerTeleportSystem.h"
#include "hero/TeleportButtonComponent.h"
#include "hero/TeleportEvent.h"
#include "hero/TeleportationParticleComponent.h"

#include "battle/NexusComponent.h"
#include "battle/NexusView.h"
#include "battle/NexusViewComponent.h"
#include "combat/ApplyDamageEvent.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/services/SharedData.h"
#include "ecs/EcsExtensions.h"
#include "ecs/events/EventCleanUpSystem.h"
#include "ecs/events/EventUnpackSystem.h"
#include "ecs/links/AnimatorComponent.h"
#include "ecs/shared/RigidbodyComponent.h"
#include "ecs/time/DelayComponent.h"
#include "ecs/time/DelaySystem.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/core/Time.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "ui/ButtonView.h"
#include "ui/ButtonViewComponent.h"

#include "tests/ecs/UpdateGroupFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using namespace Orv::Hero;
using Engine::Ecs::Include;
using Orv::Ecs::EcsExtensions;

class PlayerTeleportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Core::Time::SetTimeScale(1.0f);
        _storage.NexusConfig = std::make_shared<Orv::Core::NexusConfig>();
        _storage.NexusConfig->PlayerTeleportationDuration = 1.0f;
        _storage.NexusConfig->PlayerTeleportationDelay = 0.3f;
        _shared.GlobalConfigStorage = &_storage;

        auto& heroView = Engine::Scene::GameObject::Create("Hero");
        heroView.GetTransform().SetPosition({1, 0, 1});
        _body = &heroView.AddComponent<Engine::Physics::Rigidbody>();
        _hidden = &Engine::Scene::GameObject::Create("Body");
        _hidden->GetTransform().SetParent(&heroView.GetTransform());
        auto& effect = Engine::Scene::GameObject::Create("Teleportation");
        effect.GetTransform().SetParent(&heroView.GetTransform());
        _particle = &effect.AddComponent<Engine::Anim::ParticleSystem>();
        _particle->PlayOnAwake = false;
        _hero = _world->NewEntity();
        _world->GetStore<PlayerComponent>().Add(_hero);
        _world->GetStore<Orv::Ecs::AnimatorComponent>().Add(_hero);
        _world->GetStore<Orv::Ecs::RigidbodyComponent>().Add(_hero).Rigidbody.Reset(_body);
        auto& particle = _world->GetStore<TeleportationParticleComponent>().Add(_hero);
        particle.Particle.Reset(_particle);
        particle.DisableWhenTeleport.emplace_back(_hidden);

        _button = &Engine::Scene::GameObject::Create("Teleport").AddComponent<Orv::Ui::ButtonView>();
        const std::int32_t button = _world->NewEntity();
        _world->GetStore<TeleportButtonComponent>().Add(button);
        _world->GetStore<Orv::Ui::ButtonViewComponent>().Add(button).View.Reset(_button);

        auto& nexusView = Engine::Scene::GameObject::Create("Nexus");
        nexusView.GetTransform().SetPosition({10, 0, 5});
        _nexusView = &nexusView.AddComponent<Orv::Battle::NexusView>();
        _nexus = _world->NewEntity();
        _world->GetStore<Orv::Battle::NexusComponent>().Add(_nexus);
        _world->GetStore<Orv::Battle::NexusViewComponent>().Add(_nexus).View.Reset(_nexusView);

        _input = _world->NewEntity();
        _world->GetStore<InputComponent>().Add(_input);

        _group.Add<Orv::Ecs::EventUnpackSystem>();
        _group.Add<PlayerTeleportSystem>();
        _group.Add<Orv::Ecs::Testing::ProbeSystem>(_probe);
        _group.Add<Orv::Ecs::DelaySystem>();
        _group.Add<Orv::Ecs::EventCleanUpSystem>();
        _group.Init();
    }
    void TearDown() override
    {
        if (_group.IsInitialized()) {
            _group.Destroy();
        }
        Engine::Core::Time::SetTimeScale(1.0f);
        Engine::Scene::SceneManager::Reset();
    }

    // One frame of 0.1 s: the pump (the move's waits), then the systems.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            _app.Step();
            _group.Run();
        }
    }
    // The player presses the button: the channel starts in the next frame.
    void Press()
    {
        EcsExtensions::SendEvent<TeleportEvent>(_world.get());
        Frames(1);
    }
    bool Channelling() { return _world->GetStore<IsTeleportingComponent>().Has(_hero); }
    glm::vec3 Position() const { return _body->GetTransform().Position(); }

    // The state of a hero that is free again after a broken channel.
    void ExpectFree()
    {
        EXPECT_FALSE(Channelling());
        EXPECT_TRUE(_hidden->ActiveSelf()) << "the hidden parts show again";
        EXPECT_TRUE(_button->Active());
        EXPECT_FALSE(_particle->IsEmitting());
        EXPECT_EQ(_particle->ParticleCount(), 0) << "the effect is cleared";
    }

    Engine::App::Application _app{std::make_unique<Engine::App::HeadlessBackend>(0.1)};
    Orv::Core::GlobalConfigStorage _storage;
    Orv::Core::SharedData _shared;
    std::shared_ptr<Engine::Ecs::World> _world = Engine::Ecs::World::Create();
    Engine::Ecs::SystemGroup _group{_world, &_shared};
    std::function<void()> _probe = [this] {
        _completions += _world->GetStore<OnAfterTeleportingEvent>().Count();
    };
    int _completions = 0;
    Engine::Physics::Rigidbody* _body = nullptr;
    Engine::Scene::GameObject* _hidden = nullptr;
    Engine::Anim::ParticleSystem* _particle = nullptr;
    Orv::Ui::ButtonView* _button = nullptr;
    Orv::Battle::NexusView* _nexusView = nullptr;
    std::int32_t _hero = 0;
    std::int32_t _nexus = 0;
    std::int32_t _input = 0;
};

// A completed recall: the channel runs for its duration with the effect on, the parts hidden and the button
// off; then the hero is placed on the Nexus's pivot after the real-time delay, the button comes back, and one
// physics step later the parts show again. A second press during the channel changes nothing.
TEST_F(PlayerTeleportTest, ACompletedRecallMovesTheHeroToTheNexusPivot)
{
    Press();
    ASSERT_TRUE(Channelling());
    const auto timer = _world->GetStore<IsTeleportingComponent>().Get(_hero).DelayEntity;
    EXPECT_TRUE(timer.IsAlive(_world.get()));
    EXPECT_TRUE(_particle->IsPlaying());
    EXPECT_FALSE(_hidden->ActiveSelf());
    EXPECT_FALSE(_button->Active());

    Press();
    EXPECT_EQ(_world->GetStore<IsTeleportingComponent>().Get(_hero).DelayEntity, timer) << "not restarted";

    Frames(8);
    EXPECT_TRUE(Channelling()) << "the 1 s channel is not over yet";
    Frames(3);
    EXPECT_FALSE(Channelling());
    EXPECT_EQ(_completions, 1);
    EXPECT_EQ(Position(), glm::vec3(1, 0, 1)) << "the move waits for its delay";
    EXPECT_FALSE(_button->Active());

    Frames(4);
    EXPECT_EQ(Position(), glm::vec3(10, 0, 5));
    EXPECT_TRUE(_button->Active());
    Frames(2);
    EXPECT_TRUE(_hidden->ActiveSelf());
    EXPECT_EQ(_completions, 1);
}

// Damage to the hero, a joystick input and an attack or ability used through the panel each break the
// channel at once; the broken recall never moves the hero.
TEST_F(PlayerTeleportTest, DamageTheJoystickOrAnAbilityBreakTheChannel)
{
    struct Case {
        const char* Name;
        std::function<void()> Break;
    };
    const Case cases[] = {
        {"damage to the hero",
         [&] { EcsExtensions::SendEvent(_world.get(), Orv::Combat::ApplyDamageEvent{_world->Pack(_hero), {}, {}, 0.5f}); }},
        {"the joystick",
         [&] { _world->GetStore<InputComponent>().Get(_input).Input = {0.0f, 0.2f}; }},
        {"an ability", [&] { EcsExtensions::SendEvent<OnUiInputEvent>(_world.get()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Press();
        ASSERT_TRUE(Channelling());
        const auto timer = _world->GetStore<IsTeleportingComponent>().Get(_hero).DelayEntity;
        Frames(3);
        c.Break();
        Frames(1);
        ExpectFree();
        EXPECT_FALSE(timer.IsAlive(_world.get())) << "the channel's timer goes with it";
        _world->GetStore<InputComponent>().Get(_input).Input = glm::vec2(0.0f);
        Frames(20);
        EXPECT_EQ(Position(), glm::vec3(1, 0, 1));
    }
    EXPECT_EQ(_completions, 0);
}

// What does not break a channel, and a joystick already held when the button is pressed.
TEST_F(PlayerTeleportTest, OnlyTheHerosOwnDamageBreaksAndAHeldJoystickBreaksAtOnce)
{
    const std::int32_t other = _world->NewEntity();
    Press();
    EcsExtensions::SendEvent(_world.get(), Orv::Combat::ApplyDamageEvent{_world->Pack(other), {}, {}, 100.0f});
    _world->GetStore<InputComponent>().Get(_input).Input = {1e-6f, 0.0f};  // below the dead zone
    Frames(2);
    EXPECT_TRUE(Channelling()) << "damage to another entity, a stick at rest";

    Frames(12);
    ASSERT_EQ(_completions, 1);
    Frames(6);
    _world->GetStore<InputComponent>().Get(_input).Input = {0.5f, 0.0f};
    Press();
    ExpectFree();
}

// The move after its real-time wait: it still happens with the game paused (time scale 0), does nothing
// when the hero's entity has gone, and keeps the hero in place (parts and button back) when the Nexus view
// has gone; a Nexus without a view holds the channel open until it has one.
TEST_F(PlayerTeleportTest, TheMoveChecksWhatIsLeftAfterItsWait)
{
    // No Nexus view yet: the channel stays open past its time.
    _world->GetStore<Orv::Battle::NexusViewComponent>().Remove(_nexus);
    Press();
    Frames(15);
    EXPECT_TRUE(Channelling());
    _world->GetStore<Orv::Battle::NexusViewComponent>().Add(_nexus).View.Reset(_nexusView);
    Frames(1);
    EXPECT_FALSE(Channelling());
    Engine::Core::Time::SetTimeScale(0.0f);
    Frames(6);
    EXPECT_EQ(Position(), glm::vec3(10, 0, 5)) << "real time goes on while paused";
    EXPECT_TRUE(_hidden->ActiveSelf());
    Engine::Core::Time::SetTimeScale(1.0f);

    // The Nexus view destroyed during the wait: no move to a stale position.
    _body->GetTransform().SetPosition({1, 0, 1});
    Press();
    Frames(11);
    ASSERT_EQ(_completions, 2);
    Engine::Scene::GameObject::Destroy(_nexusView->GetGameObject());
    Frames(6);
    EXPECT_EQ(Position(), glm::vec3(1, 0, 1));
    EXPECT_TRUE(_hidden->ActiveSelf());
    EXPECT_TRUE(_button->Active());

    // The hero deleted during the wait: nothing is touched.
    auto& nexusView = Engine::Scene::GameObject::Create("Nexus");
    _nexusView = &nexusView.AddComponent<Orv::Battle::NexusView>();
    _world->GetStore<Orv::Battle::NexusViewComponent>().Get(_nexus).View.Reset(_nexusView);
    Press();
    Frames(11);
    ASSERT_EQ(_completions, 3);
    _world->DeleteEntity(_hero);
    Frames(6);
    EXPECT_EQ(Position(), glm::vec3(1, 0, 1));
    EXPECT_FALSE(_hidden->ActiveSelf()) << "a hero that is gone is not shown again";
}

// A world destroyed while a move waits: the move finds nothing to touch.
TEST_F(PlayerTeleportTest, AMoveOutlivingItsWorldDoesNothing)
{
    Press();
    Frames(11);
    ASSERT_EQ(_completions, 1);
    _group.Destroy();
    _world->Destroy();
    for (int i = 0; i < 6; ++i) {
        _app.Step();
    }
    EXPECT_EQ(Position(), glm::vec3(1, 0, 1));
}

} // namespace
