// The battle's system table against the battle's frame order, written out here in full: the systems that
// exist must be exactly those of the list that the table has, in the list's order.
#include "battle/IBattleSystems.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/ecs/World.h"
#include "game/BattleSystems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Checks the order in which the battle's systems are added to the update, late and fixed groups,
// without running a frame. The test lets the table fill three empty groups, reads back each
// group's system names and compares them with the matching list here. A group passes when its
// names form a subsequence of its list, so a listed name that the table doesn't add is skipped
// without a failure. Names are compared as whole strings, template arguments included, so a
// renamed system must be renamed here too.
const std::vector<std::string> UpdateOrder = {
    // Start.
    "EventUnpackSystem", "StartTutorialSystem",
    // Level.
    "LevelInitSystem", "BubbleSystem", "DistanceToBubbleCheckSystem",
    // Waves.
    "WaveProgressSystem", "WaveSystem",
    // Enemies and navigation.
    "PathInitSystem", "PortalsInitSystem", "PathUpdateSystem", "EnemySpawnSystem", "AiBehaviourPrioritySystem",
    "AiBehaviourSystem", "FollowPathBehaviourSystem", "DefenceBehaviourSystem", "AggressiveBehaviourSystem",
    "AggressiveAiAttackSystem", "MeleeAttackSystem", "ProjectileAttackSystem", "ConeAttackSystem",
    "ExplosionAttackSystem", "AiDestinationSystem", "CachedSpeedSystem", "NavigationSpeedUpdateSystem",
    "AnimationWalkSpeedUpdateSystem", "AnimationAttackSystem", "AiWalkAnimationSystem", "EnemyCollapseSystem",
    "EnemyPauseSystem", "OnEnemyDeathRewardSystem", "OnDeathAnimationSystem", "BuffAiDisableSystem",
    // Outposts.
    "OutpostSystem", "OutpostProgressSystem", "OutpostReturnBuffSystem", "OnOutpostEnemyDeathSystem",
    // Meta.
    "ApplyContentToProfileSystem", "PlayerProfileSaveSystem", "AnalyticsSystem", "PaySystem", "ResourceSystem",
    // Nexus and towers.
    "SpotInitSystem", "BuildingUpgradeSystem", "PurchaseTowerSystem", "NexusSystem",
    "TowerAttackSystem<RadiusAttackTypeComponent>", "TowerAttackSystem<SquareAttackTypeComponent>",
    "TowerAttackSystem<CapturingAttackTypeComponent>", "TowerSystem<CrystalicTowerComponent>",
    "TowerSystem<SubzeroTowerComponent>", "TowerSystem<TeslaTowerComponent>", "AttackSystem", "SpotUpdateSystem",
    "BuildingModeSystem", "RemoveBuildingSystem", "TowerLineVfxAttackSystem",
    // Buffs.
    "BuffSystem", "BuffVfxSystem", "TriggerOverTimeSystem", "BurningDebuffSystem", "PoisonedDebuffSystem",
    "AdditionalVfxSystem",
    // Abilities.
    "UpgradeAbilitySystem", "PlayerBasicAbilitySystem", "SpiralTrackerAbilitySystem", "CruelTrackerAbilitySystem",
    "DexterousShotAbilitySystem", "BurstingFlareAbilitySystem", "EmptyAbilitySystem", "AbilityAimingSystem",
    "AbilitiesCleanUpSystem",
    // Hero.
    "PlayerSpawnSystem", "PlayerDirectionLookSystem", "PlayerEndAttackSystem", "PlayerBlendAimingSystem",
    "PlayerTeleportSystem", "DropSystem", "LevelUpSystem", "LoseSystem",
    // Guide arrow.
    "ArrowSystem",
    // Target search and turning.
    "RadiusTargetSystem", "CapturingTargetSystem", "SquareTargetSystem", "TargetLookSystem", "DirectionLookSystem",
    "AngleCheckSystem",
    // Health.
    "ProjectileSystem", "ExplosionSystem", "CriticalStrikeSystem", "DamageMultiplierSystem", "ApplyDamageSystem",
    "NexusHealingSystem", "HealthRestoreSystem", "HealthBarSystem", "EnemyDeadSystem", "AuraVfxSystem",
    "HealthBarCleanUpSystem",
    // Perks.
    "InitPerksSystem", "PerkPopupSystem", "InitTriggerSystem", "TimerTriggerSystem", "KillChanceTriggerSystem",
    "AttackChanceTriggerSystem", "PerkValidateSystem", "PerksConditionsSystem", "HealthBoostPerkSystem",
    "SwordsPerkSystem", "MeteoritesPerkSystem", "AuraPerkSystem", "ShieldPerkSystem", "RicochetPerkSystem",
    "PiercingShotPerkSystem", "BombPerkSystem", "AttackBoostPerkSystem", "BloodyPerkSystem",
    "AttackModificationsPerkSystem", "SetViewByTimeSystem",
    // Debug.
    "VisualAttackDebugSystem",
    // Minimap.
    "MiniMapSystem", "MiniMapViewSystem", "MiniMapCleanUpSystem",
    // Utility.
    "SimpleMoveToPositionSystem", "PositionViewSyncSystem",
    // Camera.
    "CameraSystem",
    // Quests.
    "QuestSystem",
    // Services.
    "AdSystem",
    // UI.
    "NotificationSystem", "FloatingTextSystem", "ScreenSystem",
    // End.
    "DeadRequestSystem", "ReleaseToPoolSystem", "PauseSystem", "ReloadingSystem", "LifetimeSystem", "ChargesSystem",
    "DelaySystem", "EntityDisposeSystem", "ResourceViewUpdateSystem", "UiHardSelectSystem", "EffectSystem",
    "TutorialEndSystem", "LevelCleanUpSystem", "AudioSystem", "EventCleanUpSystem",
    // The three one-frame markers.
    "DeleteAllSystem<AdFailedEvent>", "DeleteAllSystem<CriticalDamageMarker>", "DeleteAllSystem<AdSuccessEvent>",
};
// With a single entry, the late group can hold this system once at most; a second system of
// whatever name fails.
const std::vector<std::string> LateOrder = {"AnchoredUiSystem"};
// Either system may be missing, but when both are added the move must come before the sync.
const std::vector<std::string> FixedOrder = {"PlayerMoveSystem", "PositionRigidbodySyncSystem"};

// Every name the table gives is in the list, each once, in the list's relative order.
void ExpectInOrder(const std::vector<std::string>& actual, const std::vector<std::string>& order)
{
    // Index of the first list entry that may still be matched; everything before it is used up or
    // passed over.
    std::size_t next = 0;
    for (const auto& name : actual) {
        // Searching from next rather than from the start is what checks the order. With
        // EventUnpackSystem (index 0) and then LevelInitSystem (index 2) found, next is 3, so a
        // StartTutorialSystem (index 1) coming after them is not found. A repeated name fails in
        // the same way.
        const auto found = std::find(order.begin() + static_cast<std::ptrdiff_t>(next), order.end(), name);
        // Must stop the loop here: going on from end() would put next past the list's size and
        // make the next search start out of range. It leaves only this function, so the caller
        // still checks its other groups.
        ASSERT_NE(found, order.end()) << name << " is not in the frame order, or comes too late";
        // One past the match, so at most the list's size; the next search is then empty and fails
        // for a further name.
        next = static_cast<std::size_t>(found - order.begin()) + 1;
    }
}

TEST(BattleSystemsTest, TheTableFollowsTheFrameOrder)
{
    // A separate group for each phase, so that a system added to the wrong one is looked up in the
    // wrong list and fails.
    Engine::Ecs::SystemGroup update(Engine::Ecs::World::Create());
    Engine::Ecs::SystemGroup late(Engine::Ecs::World::Create());
    Engine::Ecs::SystemGroup fixed(Engine::Ecs::World::Create());
    Orv::Game::BattleSystems table;
    table.AddSystems(update, late, fixed, Orv::Battle::BattleSystemsArguments{});

    // The table's names go first: swapped, the check would demand that every listed system exists.
    ExpectInOrder(update.GetSystemNames(), UpdateOrder);
    ExpectInOrder(late.GetSystemNames(), LateOrder);
    ExpectInOrder(fixed.GetSystemNames(), FixedOrder);
    // The event bus frames the update group.
    ASSERT_FALSE(update.GetSystemNames().empty());
    // The order check alone would accept a table that starts further down the list, so the first
    // place is pinned here.
    EXPECT_EQ(update.GetSystemNames().front(), "EventUnpackSystem");
    // A missing system passes the order check, so this one is asked for by name.
    EXPECT_NE(std::find(update.GetSystemNames().begin(), update.GetSystemNames().end(), "LevelInitSystem"),
              update.GetSystemNames().end());
}

} // namespace
