/*
 * Checks how an attack type from the config becomes components on a fighter, and how a cone attack
 * builds its damage area. AttackTypes::AddTypeComponent attaches the components and copies the
 * settings into them. For a cone it also creates an area entity on the fighter's Projectile
 * anchor, which takes its damage, critical strike and buffs from the basic ability. That ability
 * is found through a link on the fighter, so AbilityHelper::InitBasicAbility has to run first. The
 * last test covers the enemy level table, which refuses a level without an attack.
 */
#include "combat/AbilityHelper.h"
#include "combat/AttackTypes.h"
#include "combat/BasicAbilityLinkComponent.h"
#include "combat/BombComponent.h"
#include "combat/BuffCasterComponent.h"
#include "combat/CapturingAttackTypeComponent.h"
#include "combat/ConeAreaComponent.h"
#include "combat/ConeAttackTypeComponent.h"
#include "combat/CriticalStrikeDealer.h"
#include "combat/DamageDealerComponent.h"
#include "combat/EffectsHolderComponent.h"
#include "combat/ExplosionAttackComponent.h"
#include "combat/MeleeAttackComponent.h"
#include "combat/ProjectileAttackComponent.h"
#include "combat/RadiusAttackTypeComponent.h"
#include "combat/SquareAttackTypeComponent.h"
#include "core/config/EnemyLevelsConfig.h"
#include "ecs/links/EntityLinkComponent.h"
#include "ecs/links/TransformComponent.h"
#include "hero/AbilityComponent.h"
#include "tests/combat/CombatFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Orv::Combat;
using namespace Orv::Core;
using Engine::Ecs::ComponentType;

class AttackTypesTest : public Testing::CombatFixture {
protected:
    // Keeps the order in which the world reports the types. The comparison with the expected lists
    // is therefore sensitive to order as well as to content.
    std::vector<std::string> TypeNames(std::int32_t entity)
    {
        std::vector<std::string> names;
        for (const ComponentType type : _world->GetComponentTypes(entity)) {
            names.emplace_back(type.Name());
        }
        return names;
    }

    // A cone fighter's view with a Projectile anchor 1 unit up and 2 ahead, facing +Z.
    std::int32_t ConeFighter()
    {
        const auto fighter = Unit({0, 0, 0}, "ConeFighter");
        auto& view = Get<Orv::Ecs::TransformComponent>(fighter).Transform->GetGameObject();
        // The anchor is a child of the view, and the view stands at the origin, so its world
        // position is (0, 1, 2).
        auto& anchor = Engine::Scene::GameObject::Create("Muzzle", &view.GetTransform());
        anchor.GetTransform().SetLocalPosition({0, 1, 2});
        auto& provider = view.AddComponent<EffectHolderProvider>();
        // Points at the view itself and not at the anchor, so a cone hung on the wrong holder
        // would have another pivot name and other corners.
        provider.Holders().push_back({EffectPositionType::Middle, &view.GetTransform()});
        provider.Holders().push_back({EffectPositionType::Projectile, &anchor.GetTransform()});
        Add<EffectsHolderComponent>(fighter).Holder.Reset(&provider);
        return fighter;
    }
};

TEST_F(AttackTypesTest, EachKindAttachesTheComponentsThatChooseItsSearchAndAttack)
{
    auto explosion = std::make_shared<ExplosionAttackType>();
    explosion->AttackDelay = 0.75f;
    explosion->DieAfterExplosion = true;
    explosion->ExplosionParticles = "Effects/Blast";
    auto projectile = std::make_shared<ProjectileAttackType>();
    projectile->ProjectileId = "arrow";
    projectile->Count = 3;
    projectile->SpreadRadius = 0.5f;
    projectile->HasGuaranteedAngle = true;
    projectile->GuaranteedSpreadRadius = 0.1f;
    auto bomb = std::make_shared<ProjectileBombAttackType>();
    bomb->ProjectileId = "bomb";
    bomb->ExplosionId = "bomb_explosion";
    bomb->DamageRadius = 2.5f;

    struct Case {
        std::shared_ptr<AttackType> Type;
        std::vector<std::string> Components;
    };
    // The capturing and square kinds expect no radius component, while the others do. The bomb is
    // an ordinary projectile attack with BombComponent added.
    const std::vector<Case> cases = {
        {explosion, {"ExplosionAttackComponent", "RadiusAttackTypeComponent"}},
        {std::make_shared<CapturingAttackType>(), {"CapturingAttackTypeComponent"}},
        {std::make_shared<MeleeAttackType>(), {"MeleeAttackComponent", "RadiusAttackTypeComponent"}},
        {projectile, {"ProjectileAttackComponent", "RadiusAttackTypeComponent"}},
        {std::make_shared<SquareAttackType>(), {"SquareAttackTypeComponent"}},
        {bomb, {"ProjectileAttackComponent", "RadiusAttackTypeComponent", "BombComponent"}},
    };
    for (const auto& c : cases) {
        // A new entity per case, so the list of names holds nothing but what the call attached.
        const auto fighter = _world->NewEntity();
        AttackTypes::AddTypeComponent(*c.Type, _world, fighter);
        EXPECT_EQ(TypeNames(fighter), c.Components) << c.Type->KindName();
    }

    // The settings change names on the way: AttackDelay becomes ExplosionDelay, and
    // DieAfterExplosion becomes DieAfter.
    const auto blaster = _world->NewEntity();
    AttackTypes::AddTypeComponent(*explosion, _world, blaster);
    const auto& blast = Get<ExplosionAttackComponent>(blaster);
    EXPECT_TRUE(blast.DieAfter);
    EXPECT_FLOAT_EQ(blast.ExplosionDelay, 0.75f);
    EXPECT_EQ(blast.ExplosionParticles, "Effects/Blast");

    const auto shooter = _world->NewEntity();
    AttackTypes::AddTypeComponent(*projectile, _world, shooter);
    const auto& shot = Get<ProjectileAttackComponent>(shooter);
    EXPECT_EQ(shot.ProjectileId, "arrow");
    EXPECT_EQ(shot.Count, 3);
    EXPECT_FLOAT_EQ(shot.SpreadRadius, 0.5f);
    EXPECT_TRUE(shot.HasGuaranteedAngle);
    EXPECT_FLOAT_EQ(shot.GuaranteedSpreadRadius, 0.1f);

    const auto bomber = _world->NewEntity();
    AttackTypes::AddTypeComponent(*bomb, _world, bomber);
    EXPECT_EQ(Get<ProjectileAttackComponent>(bomber).ProjectileId, "bomb");
    EXPECT_EQ(Get<BombComponent>(bomber).ExplosionId, "bomb_explosion");
    // Comes from the type's DamageRadius.
    EXPECT_FLOAT_EQ(Get<BombComponent>(bomber).ExplosionRadius, 2.5f);
    // Attaching the type leaves the filter unset, so code that reads it has to expect null at this
    // point.
    EXPECT_EQ(Get<BombComponent>(bomber).TargetFilter, nullptr);
}

TEST_F(AttackTypesTest, AConeHangsItsAreaOnTheProjectileAnchorWithACopyOfTheBasicAbilitysDamage)
{
    ConeAttackType type;
    type.Width1 = 2;
    type.Width2 = 6;
    type.Length = 10;
    type.Lifetime = 1.5f;
    type.TickDuration = 0.25f;
    const auto fighter = ConeFighter();
    const auto ability = AbilityHelper::InitBasicAbility(_world, fighter, 12, 10.0f);
    // Both are added before the cone is attached, because the area copies what the ability has at
    // that moment.
    Add<CriticalStrikeDealer>(ability) = CriticalStrikeDealer{0.25f, 40.0f};
    Add<BuffCasterComponent>(ability).BuffTypes = {"burn"};

    AttackTypes::AddTypeComponent(type, _world, fighter);

    EXPECT_TRUE(Has<RadiusAttackTypeComponent>(fighter));
    const auto& cone = Get<ConeAttackTypeComponent>(fighter);
    EXPECT_FLOAT_EQ(cone.Width1, 2);
    EXPECT_FLOAT_EQ(cone.Width2, 6);
    EXPECT_FLOAT_EQ(cone.Length, 10);
    EXPECT_FLOAT_EQ(cone.LifeTime, 1.5f);
    EXPECT_FLOAT_EQ(cone.TickDuration, 0.25f);
    std::int32_t area = -1;
    // Has to stop the test on failure: area would not name a valid entity, and the reads below
    // depend on it.
    ASSERT_TRUE(cone.PackedConeArea.Unpack(_world, area));
    const auto& corners = Get<ConeAreaComponent>(area);
    EXPECT_EQ(corners.Pivot->GetGameObject().Name(), "Muzzle");
    // Half of Width1 is 1, so the near left corner lies at x = -1 on the anchor's own z of 2. Half
    // of Width2 is 3 and the length is 10, so the far right corner is at x = 3 and z = 2 + 10 =
    // 12.
    EXPECT_NEAR(glm::distance(corners.L1Point, glm::vec3(-1, 1, 2)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(corners.R2Point, glm::vec3(3, 1, 12)), 0.0f, 1e-4f);
    // The link back lets the fighter be found from its area, as the area is an entity of its own.
    EXPECT_EQ(Get<Orv::Ecs::EntityLinkComponent>(area).Link, Pack(fighter));
    EXPECT_FLOAT_EQ(Get<DamageDealerComponent>(area).Damage, 12.0f);
    EXPECT_FLOAT_EQ(Get<CriticalStrikeDealer>(area).CritDamage, 40.0f);
    EXPECT_EQ(Get<BuffCasterComponent>(area).BuffTypes, std::vector<std::string>{"burn"});

    // Later changes to the ability do not reach an existing area; a fighter whose damage changes
    // would need its area updated too.
    Get<DamageDealerComponent>(ability).Damage = 99.0f;
    EXPECT_FLOAT_EQ(Get<DamageDealerComponent>(area).Damage, 12.0f) << "the area keeps the copy it was given";
}

TEST_F(AttackTypesTest, AConeWhoseBasicAbilityIsGoneGetsAnAreaWithoutDamageAndOneWithoutAnchorsIsRefused)
{
    ConeAttackType type;
    const auto fighter = ConeFighter();
    const auto ability = AbilityHelper::InitBasicAbility(_world, fighter, 12, 10.0f);
    // The fighter's link now leads to a dead entity. The area is still created, but there is no
    // damage to copy.
    _world->DeleteEntity(ability);
    AttackTypes::AddTypeComponent(type, _world, fighter);
    std::int32_t area = -1;
    ASSERT_TRUE(Get<ConeAttackTypeComponent>(fighter).PackedConeArea.Unpack(_world, area));
    EXPECT_FALSE(Has<DamageDealerComponent>(area));

    // Has neither a view nor an effects holder, so there is no Projectile anchor to hang the area
    // on.
    const auto bare = _world->NewEntity();
    EXPECT_THROW(AttackTypes::AddTypeComponent(type, _world, bare), std::invalid_argument);
}

TEST_F(AttackTypesTest, TheBasicAbilityLinkAnswersEvenWhenItsEntityIsGone)
{
    const auto owner = _world->NewEntity();
    const auto ability = AbilityHelper::InitBasicAbility(_world, owner, 7, 4.5f);
    EXPECT_EQ(Get<Orv::Hero::AbilityComponent>(ability).Owner, Pack(owner));
    Orv::Hero::BasicAbilityComponent basic;
    std::int32_t found = -1;
    // The results come back through the last two arguments, and the return value tells whether the
    // ability is alive.
    ASSERT_TRUE(AbilityHelper::GetBasicAbilityValueByLink(_world, owner, basic, found));
    EXPECT_EQ(found, ability);
    EXPECT_FLOAT_EQ(basic.MaxDistance, 4.5f);
    EXPECT_FLOAT_EQ(Get<DamageDealerComponent>(ability).Damage, 7.0f);

    _world->DeleteEntity(ability);
    // Cleared so that the id seen below must come from the second call and not from the first.
    found = -1;
    EXPECT_FALSE(AbilityHelper::GetBasicAbilityValueByLink(_world, owner, basic, found));
    EXPECT_EQ(found, ability) << "the id is given even when its entity died";
    // The 4.5 from the first call must not survive: a failed lookup overwrites the value with an
    // empty one.
    EXPECT_FLOAT_EQ(basic.MaxDistance, 0.0f);
}

TEST(EnemyLevelsTableTest, ALevelWithANullAttackIsRefusedNamingTheEnemyAndLevel)
{
    EnemyLevelsConfig table;
    auto enemy = std::make_shared<EnemyTypeLevelData>();
    enemy->EnemyId = "grunt";
    auto armed = std::make_shared<EnemyLevelData>();
    armed->Level = 1;
    armed->Attack = std::make_shared<MeleeAttackType>();
    enemy->Levels.push_back(armed);
    // Levels is empty until this call, and the list inside it may be used only afterwards.
    table.Levels.emplace();
    table.Levels->push_back(enemy);
    EXPECT_NO_THROW(table.RequireAttackTypes());

    auto unarmed = std::make_shared<EnemyLevelData>();
    unarmed->Level = 2;
    // The table shares this enemy object, so the new level is seen there without adding the enemy
    // again.
    enemy->Levels.push_back(unarmed);
    try {
        table.RequireAttackTypes();
        // Reached when nothing was thrown; without it a table that accepts the null attack would
        // pass the test.
        FAIL() << "a null attack was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(),
                     "[Enemy levels]: the enemy grunt at level 2 has no attack type (a null attack cannot be spawned)");
    }
}

} // namespace
