/*
 * Puts a hero, the ability systems and the damage pipeline on the engine's frame loop, so a test
 * only has to create abilities and enemies and step frames. SetUpWorld must run first: it
 * registers types, builds the system groups, hooks them into the loop and fills in the hero. A
 * test then gets an ability entity from Ability, sends it a use event with Use and advances with
 * Step. Attack and buff events seen on the way are copied into Attacks and Casts, to be checked
 * after the frames have run.
 */
#pragma once

// A hero with an animator, a turning pivot facing +z and a rigid body, enemies to hit, and the ability
// systems with the combat pipeline around them, run inside the engine's own frame (fixed steps with the
// physics, the update group, the async pump, the tweens) at 0.1 s a frame.

#include "hero/AbilitiesHolder.h"
#include "hero/BurstingFlareAbilitySystem.h"
#include "hero/CruelTrackerAbilitySystem.h"
#include "hero/DexterousShotAbilitySystem.h"
#include "hero/EmptyAbilitySystem.h"
#include "hero/HeroTypes.h"
#include "hero/PlayerBasicAbilitySystem.h"
#include "hero/PlayerComponent.h"
#include "hero/SpiralTrackerAbilitySystem.h"
#include "hero/UseAbilityEvent.h"

#include "battle/EnemyComponent.h"
#include "combat/ApplyDamageSystem.h"
#include "combat/AttackEvent.h"
#include "combat/AttackSystem.h"
#include "combat/CanBeTargetComponent.h"
#include "combat/CanHasTargetComponent.h"
#include "combat/CastBuffEvent.h"
#include "combat/CriticalStrikeSystem.h"
#include "combat/DamageMultiplierSystem.h"
#include "combat/DeadRequestSystem.h"
#include "combat/DirectionLookComponent.h"
#include "combat/HealthComponent.h"
#include "combat/SquareTargetSystem.h"
#include "combat/TargetHelper.h"
#include "ecs/EcsExtensions.h"
#include "ecs/EcsTypes.h"
#include "ecs/links/AnimatorComponent.h"
#include "ecs/links/PositionRigidbodySyncSystem.h"
#include "ecs/links/PositionViewSyncSystem.h"
#include "ecs/links/SimpleMoveToPositionSystem.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/pools/ReleaseToPoolSystem.h"
#include "ecs/shared/RigidbodyComponent.h"
#include "ecs/time/DelaySystem.h"
#include "ecs/time/LifetimeSystem.h"
#include "ecs/time/ReloadingSystem.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"
#include "game/GameLayers.h"
#include "tests/combat/CombatFixture.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace Orv::Hero::Testing {

class AbilityFixture : public Orv::Combat::Testing::CombatFixture {
protected:
    static constexpr int HeroLayer = Orv::Game::GameLayers::Player;
    static constexpr int EnemyLayer = Orv::Game::GameLayers::Enemy;
    static constexpr int WallLayer = Orv::Game::GameLayers::Environment;

    // The hero's clips: `controller` is the JSON of its animator controller.
    void SetUpWorld(const char* controller)
    {
        CombatFixture::SetUp();
        Orv::Ecs::RegisterEcsTypes();
        RegisterHeroTypes();
        Orv::Game::GameLayers::DefineNames();
        // The mask holds one bit per layer, so this makes walls the only environment for target
        // checks. It is a static of TargetHelper, not state of this fixture's world.
        Orv::Combat::TargetHelper::EnvironmentMask = 1u << WallLayer;
        Build(
            [this](Engine::Ecs::SystemGroup& group) {
                group.Add<Orv::Combat::AttackSystem>();
                group.Add<SpiralTrackerAbilitySystem>();
                group.Add<CruelTrackerAbilitySystem>();
                // The group owns the system; the pointer only lets tests reach it directly.
                Dash = &group.Add<DexterousShotAbilitySystem>();
                group.Add<BurstingFlareAbilitySystem>();
                group.Add<EmptyAbilitySystem>();
                group.Add<PlayerEndAttackSystem>();
                group.Add<Orv::Combat::SquareTargetSystem>();
                // The critical strike and multiplier stages are added ahead of ApplyDamageSystem,
                // which takes the health, and the death request is added after it.
                group.Add<Orv::Combat::CriticalStrikeSystem>();
                group.Add<Orv::Combat::DamageMultiplierSystem>();
                group.Add<Orv::Combat::ApplyDamageSystem>();
                group.Add<Orv::Combat::DeadRequestSystem>();
                group.Add<Orv::Ecs::SimpleMoveToPositionSystem>();
                group.Add<Orv::Ecs::PositionViewSyncSystem>();
            },
            [](Engine::Ecs::SystemGroup& group) {
                group.Add<Orv::Ecs::ReleaseToPoolSystem>();
                group.Add<Orv::Ecs::ReloadingSystem>();
                group.Add<Orv::Ecs::LifetimeSystem>();
                group.Add<Orv::Ecs::DelaySystem>();
            });
        // The rigid body sync has a group of its own because it belongs to the fixed steps, while
        // the main group runs once in the update phase.
        _fixed.Add<Orv::Ecs::PositionRigidbodySyncSystem>();
        // The group is initialised before the loop gets a callback that runs it.
        _fixed.Init();
        // Both callbacks capture this fixture, so their handles are kept and TearDown takes them
        // out of the loop.
        _fixedHandle = _app.Loop().Add(Engine::Core::FramePhase::FixedUpdate, [this] { _fixed.Run(); });
        _updateHandle = _app.Loop().Add(Engine::Core::FramePhase::Update, [this] { _group.Run(); });

        Hero = Unit({0.0f, 0.0f, 0.0f}, "Hero");
        Add<PlayerComponent>(Hero);
        // The collider, body and animator go on the hero's view object; the entity's components
        // are then pointed at those same instances, so systems and physics act on one hero.
        auto& heroObject = Get<Orv::Ecs::TransformComponent>(Hero).Transform->GetGameObject();
        heroObject.SetLayer(HeroLayer);
        heroObject.AddComponent<Engine::Physics::CapsuleCollider>();
        Body = &heroObject.AddComponent<Engine::Physics::Rigidbody>();
        Add<Orv::Ecs::RigidbodyComponent>(Hero).Rigidbody.Reset(Body);
        auto& animator = heroObject.AddComponent<Engine::Anim::Animator>();
        animator.SetController(Engine::Anim::AnimatorController::FromJson(controller, "Hero.controller"));
        Add<Orv::Ecs::AnimatorComponent>(Hero).Animator.Reset(&animator);
        // The hero's own transform serves as the pivot, so turning the look direction turns the
        // whole view, collider included.
        Add<Orv::Combat::DirectionLookComponent>(Hero).RotationPivot.Reset(&heroObject.GetTransform());
        // Only the address of the filter is stored, so the filter returned here has to outlive the
        // hero's component.
        Add<Orv::Combat::CanHasTargetComponent>(Hero).TargetFilter = &Orv::Combat::TargetHelper::GetTargetFilter(_world, Hero);
        Late = [this] {
            for (const auto entity : _world->GetFilter<Engine::Ecs::Include<Orv::Combat::AttackEvent>>()) {
                // The event is copied together with the engine time at which it was seen, so a
                // test can compare hits with the times of the clip events even after the event
                // entity is gone.
                Attacks.push_back({Engine::Core::Time::TimeSinceStart(), Get<Orv::Combat::AttackEvent>(entity)});
            }
            for (const auto entity : _world->GetFilter<Engine::Ecs::Include<Orv::Combat::CastBuffEvent>>()) {
                Casts.push_back(Get<Orv::Combat::CastBuffEvent>(entity));
            }
        };
    }

    void TearDown() override
    {
        // The callbacks go first, so that no frame can run a group that is being destroyed; the
        // fixed group then goes while the base fixture's world is still up.
        _app.Loop().Remove(_updateHandle);
        _app.Loop().Remove(_fixedHandle);
        _fixed.Destroy();
        CombatFixture::TearDown();
    }

    // One engine frame of 0.1 s.
    void Step(int frames = 1)
    {
        // Effects of a sent event show only after stepping; Step(5), for example, advances 0.5 s.
        for (int i = 0; i < frames; ++i) {
            _app.Step();
        }
    }

    // An ability of the hero from a one-entry abilities file.
    std::int32_t Ability(const nlohmann::json& entry, int level = 1)
    {
        // The entry is wrapped as the single element of "_abilities" and goes through the real
        // reader, so it must be written as in a content file. Assigning Holder destroys the holder
        // from an earlier call.
        Holder = std::make_unique<AbilitiesHolder>(AbilitiesHolder::Read({{"_abilities", nlohmann::json::array({entry})}}, "Test/Abilities"));
        // The entry needs a string "Id", since at() throws without one. The result is the
        // ability's entity, which is what Use expects, not the hero's.
        return Holder->GetConfig(entry.at("Id").get<std::string>())->CreateAbility(_world, Hero, level);
    }
    void Use(std::int32_t ability) { Orv::Ecs::EcsExtensions::SendEvent<UseAbilityEvent>(_world, ability); }

    // A live enemy with 100 health whose view carries a sphere collider on the enemy layer.
    std::int32_t Enemy(const glm::vec3& at, float radius = 0.4f)
    {
        const auto enemy = Unit(at, "Enemy");
        Add<Orv::Battle::EnemyComponent>(enemy);
        Add<Orv::Combat::CanBeTargetComponent>(enemy);
        Add<Orv::Combat::HealthComponent>(enemy) = Orv::Combat::HealthComponent{100, 100};
        auto& object = Get<Orv::Ecs::TransformComponent>(enemy).Transform->GetGameObject();
        // The layer and the collider sit on the view object, where physics queries can find the
        // enemy; the components above make it a target for the combat systems.
        object.SetLayer(EnemyLayer);
        object.AddComponent<Engine::Physics::SphereCollider>().Radius = radius;
        return enemy;
    }
    Engine::Scene::GameObject& Wall(const glm::vec3& center, const glm::vec3& size)
    {
        // A wall is a scene object only, with no entity behind it: it takes part through its
        // collider and its layer, the one EnvironmentMask selects.
        auto& wall = Engine::Scene::GameObject::Create("Wall");
        wall.GetTransform().SetPosition(center);
        wall.SetLayer(WallLayer);
        wall.AddComponent<Engine::Physics::BoxCollider>().Size = size;
        return wall;
    }
    float Health(std::int32_t entity) { return Get<Orv::Combat::HealthComponent>(entity).Value; }
    // Reads the view's transform, so it shows where the hero object stands in the scene, not a
    // position component.
    glm::vec3 HeroPosition() { return Get<Orv::Ecs::TransformComponent>(Hero).Transform->Position(); }

    struct Attack {
        double Time;
        Orv::Combat::AttackEvent Event;
    };
    std::vector<Attack> Attacks;
    std::vector<Orv::Combat::CastBuffEvent> Casts;
    std::int32_t Hero = 0;
    // Owned by the hero's object and null until SetUpWorld has added it.
    Engine::Physics::Rigidbody* Body = nullptr;
    DexterousShotAbilitySystem* Dash = nullptr;
    std::unique_ptr<AbilitiesHolder> Holder;
    // Constructed from members of the base fixture, which exist by then because a base is built
    // before the members of a derived class.
    Engine::Ecs::SystemGroup _fixed{_owner, &_shared};

private:
    Engine::Core::FrameLoop::Handle _updateHandle = 0;
    Engine::Core::FrameLoop::Handle _fixedHandle = 0;
};

} // namespace Orv::Hero::Testing
