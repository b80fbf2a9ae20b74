// Enemy spawn from requests, the collapse at the Nexus and the kind names of entity types.
#include "battle/CommonEnemyComponent.h"
#include "battle/EnemyCollapseSystem.h"
#include "battle/EnemyComponent.h"
#include "battle/EnemySpawnRequest.h"
#include "battle/EnemySpawnSystem.h"
#include "battle/FollowPathBehaviourComponent.h"
#include "battle/NexusComponent.h"
#include "battle/WaveEnemyComponent.h"
#include "combat/ApplyDamageEvent.h"
#include "combat/BasicAbilityLinkComponent.h"
#include "combat/CriticalStrikeDealer.h"
#include "combat/DamageDealerComponent.h"
#include "combat/HealthComponent.h"
#include "core/config/EnemiesConfig.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "core/config/EnemyLevelsConfig.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/services/SharedData.h"
#include "core/services/IResourceManager.h"
#include "engine/async/TaskCompletionSource.h"
#include "ecs/EcsExtensions.h"
#include "ecs/EcsTypes.h"
#include "ecs/events/EventCleanUpSystem.h"
#include "ecs/events/EventUnpackSystem.h"
#include "ecs/events/PackedEventComponent.h"
#include "ecs/links/AnimatorComponent.h"
#include "ecs/links/DisposeRequest.h"
#include "ecs/links/EntityReference.h"
#include "ecs/links/LinkExtension.h"
#include "ecs/links/ViewComponent.h"
#include "ecs/shared/EntityTypeComponent.h"
#include "ecs/time/PauseComponent.h"
#include "engine/core/Time.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/serialize/ObjectTree.h"
#include "hero/LevelComponent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace {

using namespace Orv::Battle;
using Engine::Ecs::Include;
using Engine::Scene::GameObject;

// Serves one enemy view template, held back until the test lets it arrive.
class HeldTemplates final : public Orv::Core::IResourceManager {
public:
    // Parses the template from the literal below, so the fixture reads no asset file. The walker
    // carries just an EntityReference, the component through which a spawned view is tied to its
    // entity.
    HeldTemplates()
    {
        Engine::Serialize::BuildOptions options;
        options.File = "Templates/Enemies/Walker.json";
        options.AsTemplate = true;
        auto built = Engine::Serialize::ObjectTree::BuildTemplate(
            nlohmann::json::parse(R"({"name": "Walker", "components": [{"type": "EntityReference"}]})"), options);
        // The built objects move into a shared vector, so their ownership can be shared through
        // the handle made from it below.
        auto owned = std::make_shared<std::vector<std::unique_ptr<GameObject>>>(std::move(built.TemplateObjects));
        // This aliasing shared_ptr points at the first object but owns the whole vector, so the
        // template's objects live as long as some copy of the handle does. The vector must not be
        // empty here, since front() has no answer for that.
        _template = std::shared_ptr<GameObject>(owned, owned->front().get());
    }
    // A view that never arrived takes the loads waiting on it down with the fixture.
    ~HeldTemplates() override { _load.Abandon(); }
    // The loads share one completion source, so a single call answers the requests of several
    // enemies together.
    void Arrive() { _load.SetResult(_template); }
    void UnloadResource(const std::string&) override {}

protected:
    // This lookup and the template lookup below report a miss whatever the key, so nothing is
    // served from a cache and a template request depends on the held load.
    std::optional<CachedAsset> FindCachedAsset(const std::string&) override { return std::nullopt; }
    std::shared_ptr<GameObject> FindCachedTemplate(const std::string&) override { return nullptr; }
    Engine::Async::Task<CachedAsset> LoadAssetResource(std::string key, std::type_index) override
    {
        // The throw comes first and the co_return below is never reached. It is still needed: it
        // makes the body a coroutine, so the exception goes to the returned task's promise and
        // does not leave the call as a plain throw.
        throw std::runtime_error("no asset " + key);
        co_return CachedAsset{nullptr, typeid(void)};
    }
    // The key is ignored: a template request under another name would wait for the same walker.
    Engine::Async::Task<std::shared_ptr<GameObject>> LoadTemplateResource(std::string) override { return _load.Task(); }
    void CacheTemplate(const std::string&, std::shared_ptr<GameObject>) override {}

private:
    std::shared_ptr<GameObject> _template;
    Engine::Async::TaskCompletionSource<std::shared_ptr<GameObject>> _load;
};

class EnemyLife : public ::testing::Test {
protected:
    // The scene and the clock are static state that outlives a test, so they are reset before
    // anything is built. The configs and services go into `shared` before the group's Init at the
    // end, so the systems find them complete from their first call.
    void SetUp() override
    {
        Engine::Scene::SceneManager::Reset();
        Engine::Core::Time::Reset();
        Orv::Ecs::RegisterEcsTypes();
        templates = std::make_unique<HeldTemplates>();
        shared.ResourceManager = templates.get();
        auto attributes = std::make_shared<Orv::Core::CombatAttributes>();
        // Base values for level 1. The spawn test reads the health back as 40, while the critical
        // values reach the ability raised by the per-level constant set further down.
        attributes->Health = 40;
        attributes->AttackDamage = 6;
        attributes->CritChance = 0.1f;
        attributes->CritDamage = 1.5f;
        auto levelOne = std::make_shared<Orv::Core::EnemyLevelData>();
        levelOne->Level = 1;
        levelOne->Attributes = attributes;
        levelOne->Attack = std::make_shared<Orv::Core::MeleeAttackType>();
        auto grunt = std::make_shared<Orv::Core::EnemyTypeLevelData>();
        grunt->EnemyId = "grunt";
        // The grunt has level 1 and nothing else, so a request that asks for level 3 has no data
        // to be built from.
        grunt->Levels = {levelOne};
        auto table = std::make_shared<Orv::Core::EnemyLevelsConfig>();
        table->Levels = std::vector<std::shared_ptr<Orv::Core::EnemyTypeLevelData>>{grunt};
        storage.EnemyLevelsConfig(table);
        storage.EnemiesConfig = std::make_shared<Orv::Core::EnemiesConfig>();
        auto type = std::make_shared<Orv::Core::EnemyTypeConfig>();
        type->Data.Id = "grunt";
        type->Data.EnemyTemplate = "Templates/Enemies/Walker";
        // Added to both critical values for each level, level 1 included: chance 0.1 becomes 0.11
        // and damage 1.5 becomes 1.51.
        type->Data.CritForLevelContant = 0.01f;
        // The kind is given by name, and the spawned enemy's EntityTypeComponent must give the
        // same name back.
        type->Data.EnemyType = Orv::Core::EntityKindMarker::Of("CommonEnemyComponent");
        storage.EnemiesConfig->_enemiesViewConfigs = {type};
        auto nexusConfig = std::make_shared<Orv::Core::NexusConfig>();
        // The walkers of the collapse test stand right at this limit and just past it: 1.5
        // collapses, 1.5001 does not.
        nexusConfig->EnemyCollapseRadius = 1.5f;
        storage.NexusConfig = nexusConfig;
        shared.GlobalConfigStorage = &storage;
        // Unpacking runs first and the event clean-up last. An event sent by the spawn or collapse
        // system therefore stays packed on its carrier after the run, where a test can read it
        // before the next frame unpacks it.
        group.Add<Orv::Ecs::EventUnpackSystem>();
        group.Add<EnemySpawnSystem>();
        group.Add<EnemyCollapseSystem>();
        group.Add<Orv::Ecs::EventCleanUpSystem>();
        group.Init();
    }
    void TearDown() override
    {
        // The systems are destroyed while the scene objects they may refer to still exist; the
        // scene is emptied afterwards.
        group.Destroy();
        Engine::Scene::SceneManager::Reset();
    }

    // Queues a spawn and returns the entity carrying the request. A served request turns that same
    // entity into the enemy and a refused one deletes it, so tests follow the outcome through this
    // one id.
    std::int32_t Request(const char* id, bool wave)
    {
        const auto entity = world->NewEntity();
        auto& request = world->GetStore<EnemySpawnRequest>().Add(entity);
        request.Id = id;
        request.DefaultBehaviour = std::make_shared<FollowPathBehaviourComponent>();
        if (wave) {
            // The wave mark is set on the request itself, before it is known whether the spawn
            // succeeds. A refused request must therefore take its mark away with it.
            world->GetStore<WaveEnemyComponent>().Add(entity);
        }
        return entity;
    }

    void Frame()
    {
        // Time moves before the systems run, so they see the new frame's 0.1 s step.
        Engine::Core::Time::Advance(0.1);
        group.Run();
    }

    // A viewed wave enemy standing at `position` whose basic attack deals `damage`.
    std::int32_t Walker(const glm::vec3& position, float damage)
    {
        // Builds the enemy by hand and bypasses the spawn system: no request, no EnemyComponent
        // and no loading view. The collapse test thus depends on position, wave mark and basic
        // attack alone.
        auto& object = Engine::Scene::GameObject::Create("Walker");
        object.GetTransform().SetPosition(position);
        auto& reference = object.AddComponent<Orv::Ecs::EntityReference>();
        const auto enemy = world->NewEntity();
        world->GetStore<WaveEnemyComponent>().Add(enemy);
        Orv::Ecs::LinkExtension::LinkEntityAndProvider(world, enemy, reference);
        // The damage sits on a separate ability entity that the enemy reaches through a packed
        // link, so the collapse has to follow that link to learn how hard to hit.
        const auto ability = world->NewEntity();
        world->GetStore<Orv::Combat::DamageDealerComponent>().Add(ability).Damage = damage;
        world->GetStore<Orv::Combat::BasicAbilityLinkComponent>().Add(enemy).AbilityEntity = world->Pack(ability);
        return enemy;
    }

    std::int32_t Nexus()
    {
        // The object keeps the position it was created with, and the walkers' coordinates in the
        // collapse test are read as distances from there.
        auto& object = Engine::Scene::GameObject::Create("Nexus");
        auto& reference = object.AddComponent<Orv::Ecs::EntityReference>();
        const auto nexus = world->NewEntity();
        world->GetStore<NexusComponent>().Add(nexus);
        world->GetStore<Orv::Ecs::AnimatorComponent>().Add(nexus);
        Orv::Ecs::LinkExtension::LinkEntityAndProvider(world, nexus, reference);
        return nexus;
    }

    // The async pump that hands the pooled views out.
    Engine::App::Application app{std::make_unique<Engine::App::HeadlessBackend>()};
    // Declared after `app`, so it is destroyed before it: the destructor abandons the pending
    // loads while the application still exists.
    std::unique_ptr<HeldTemplates> templates;
    Orv::Core::GlobalConfigStorage storage;
    Orv::Core::SharedData shared;
    std::shared_ptr<Engine::Ecs::World> owner = Engine::Ecs::World::Create();
    // A plain pointer for the tests' convenience. It has to follow `owner`, from which it is
    // initialised.
    Engine::Ecs::World* world = owner.get();
    // Holds the address of `shared`, so it is declared after it and destroyed before it.
    Engine::Ecs::SystemGroup group{owner, &shared};
};

// Traces four requests over three frames. Frame one serves the first and drops the unknown id,
// which ends spawning for that frame. Frame two drops the third for its missing level, so the
// fourth waits again. Frame three serves the fourth.
TEST_F(EnemyLife, AnUnservableRequestLeavesNoWaveEnemyAndTheNextRequestsWaitAFrame)
{
    const auto first = Request("grunt", true);
    const auto missing = Request("ghost", true);
    const auto third = Request("grunt", true);
    // The wanted level is read from the request entity itself; the requests without this component
    // are served at level 1.
    world->GetStore<Orv::Hero::LevelComponent>().Add(third).Value = 3;
    const auto fourth = Request("grunt", true);
    Frame();
    ASSERT_TRUE(world->GetStore<EnemyComponent>().Has(first));
    EXPECT_FALSE(world->IsEntityAlive(missing)) << "the id's default entry has no attack";
    EXPECT_TRUE(world->GetStore<EnemySpawnRequest>().Has(third)) << "the rest of the frame's requests wait";
    EXPECT_EQ(world->GetStore<Orv::Ecs::EntityTypeComponent>().Get(first).TypeId(), "CommonEnemyComponent");
    EXPECT_EQ(world->GetStore<Orv::Combat::HealthComponent>().Get(first).Value, 40.0f);
    std::int32_t ability = -1;
    // Unpack fails if the packed ability no longer exists, so the assertion guards the lookup by
    // id that follows.
    ASSERT_TRUE(world->GetStore<Orv::Combat::BasicAbilityLinkComponent>().Get(first).AbilityEntity.Unpack(world, ability));
    const auto& crit = world->GetStore<Orv::Combat::CriticalStrikeDealer>().Get(ability);
    EXPECT_FLOAT_EQ(crit.CritChance, 0.11f) << "level 1 already gets one increment";
    EXPECT_FLOAT_EQ(crit.CritDamage, 1.51f);

    Frame();
    EXPECT_FALSE(world->IsEntityAlive(third)) << "no level 3 for the grunt";
    EXPECT_TRUE(world->GetStore<EnemySpawnRequest>().Has(fourth));
    Frame();
    EXPECT_TRUE(world->GetStore<EnemyComponent>().Has(fourth));
    // The first and the fourth remain. A refused request that left its wave mark behind would
    // raise this count and keep the wave from looking finished.
    EXPECT_EQ(world->GetFilter<Include<WaveEnemyComponent>>().GetEntitiesCount(), 2);
}

// Both enemies are spawned while the template load is held open, then one is deleted before the
// load completes. The view made for it has no entity to join and must not stay in the scene.
TEST_F(EnemyLife, AViewArrivingAfterItsEnemyIsGoneGoesBackToItsPool)
{
    const auto kept = Request("grunt", true);
    const auto gone = Request("grunt", true);
    // Two frames leave room for both requests to be served.
    Frame();
    Frame();
    ASSERT_TRUE(world->GetStore<EnemyComponent>().Has(kept));
    ASSERT_TRUE(world->GetStore<EnemyComponent>().Has(gone));
    EXPECT_FALSE(world->GetStore<Orv::Ecs::ViewComponent>().Has(kept)) << "the views are still loading";
    world->DeleteEntity(gone);
    templates->Arrive();
    // The step lets the application run the continuations waiting on the finished load; the frame
    // after it gives the systems their turn.
    app.Step();
    Frame();
    ASSERT_TRUE(world->GetStore<Orv::Ecs::ViewComponent>().Has(kept));
    // Views in the pool are inactive; the one handed out for the gone enemy went back.
    const auto shown = Engine::Scene::SceneManager::FindObjectsOfType<Orv::Ecs::EntityReference>().size();
    EXPECT_EQ(shown, 1u) << "only the living enemy's view is out of the pool";
}

// Four walkers separate the conditions: one exactly on the radius, one well inside, one a hair
// beyond, and one inside without the wave mark. The pause is checked first, while nobody has
// collapsed yet.
TEST_F(EnemyLife, WaveEnemiesCollapseWithinTheRadiusOnceEachAndNotWhilePaused)
{
    const auto nexus = Nexus();
    const auto atRadius = Walker({1.5f, 0.0f, 0.0f}, 6.0f);
    const auto inside = Walker({0.0f, 0.0f, 0.5f}, 4.0f);
    const auto beyond = Walker({1.5001f, 0.0f, 0.0f}, 6.0f);
    const auto defender = Walker({0.2f, 0.0f, 0.0f}, 6.0f);
    // At 0.2 from the Nexus the distance alone would make it collapse, so the missing mark is what
    // spares it.
    world->GetStore<WaveEnemyComponent>().Remove(defender);

    // The pause is an entity carrying PauseComponent; deleting it further down lets the systems
    // act again.
    const auto pause = world->NewEntity();
    world->GetStore<Orv::Ecs::PauseComponent>().Add(pause);
    Frame();
    EXPECT_EQ(world->GetStore<Orv::Ecs::DisposeRequest>().Count(), 0) << "nothing collapses while paused";
    world->DeleteEntity(pause);

    float damage = 0.0f;
    int hits = 0;
    // One frame is enough for both collapses. The two further frames show that an enemy already
    // marked for disposal does not strike a second time.
    for (int i = 0; i < 3; ++i) {
        Frame();
        // Sent events wait on their carriers until the next frame.
        for (const auto e : world->GetFilter<Include<Orv::Ecs::PackedEventComponent>>()) {
            // Carriers hold events of different types, and As gives null for one of another type,
            // which is skipped.
            const auto* hit = world->GetStore<Orv::Ecs::PackedEventComponent>().Get(e).EventData.As<Orv::Combat::ApplyDamageEvent>();
            if (hit == nullptr) {
                continue;
            }
            EXPECT_EQ(hit->Target, world->Pack(nexus));
            EXPECT_FALSE(hit->CritEntity.IsAlive(world)) << "a collapse never strikes critically";
            EXPECT_EQ(hit->Owner, Orv::Ecs::Owner::Enemy);
            damage += hit->Damage;
            ++hits;
        }
    }
    EXPECT_EQ(hits, 2);
    // The two hits carry 6 and 4, each walker's own ability damage.
    EXPECT_FLOAT_EQ(damage, 10.0f);
    EXPECT_TRUE(world->GetStore<Orv::Ecs::DisposeRequest>().Has(atRadius)) << "exactly at the radius collapses";
    EXPECT_TRUE(world->GetStore<Orv::Ecs::DisposeRequest>().Has(inside));
    EXPECT_FALSE(world->GetStore<Orv::Ecs::DisposeRequest>().Has(beyond));
    EXPECT_FALSE(world->GetStore<Orv::Ecs::DisposeRequest>().Has(defender)) << "only wave enemies collapse";
}

} // namespace
