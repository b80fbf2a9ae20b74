/*
 * Builds the battle world's system groups by adding systems in a fixed sequence. The order of the
 * Add calls is the data flow: a system sees what earlier ones wrote in the same frame, and what
 * later ones write reaches it on the next. The update group runs from event unpacking through
 * behaviour, abilities, targeting and damage to views, UI, timers and clean-up. Two smaller groups
 * take the late and the fixed-step work, and the tutorial loop goes into a group of its own. Ads
 * and audio join when the arguments supply their services.
 */
#include "game/BattleSystems.h"

#include "battle/AggressiveAiAttackSystem.h"
#include "battle/AggressiveBehaviourSystem.h"
#include "battle/AiBehaviourPrioritySystem.h"
#include "battle/AiBehaviourSystem.h"
#include "battle/AiDestinationSystem.h"
#include "battle/AiWalkAnimationSystem.h"
#include "battle/AnalyticsSystem.h"
#include "battle/CameraSystem.h"
#include "battle/DefenceBehaviourSystem.h"
#include "battle/DropSystem.h"
#include "battle/EnemyCollapseSystem.h"
#include "battle/EnemyDeadSystem.h"
#include "battle/EnemyPauseSystem.h"
#include "battle/EnemySpawnSystem.h"
#include "battle/FollowPathBehaviourSystem.h"
#include "battle/LevelCleanUpSystem.h"
#include "battle/LevelInitSystem.h"
#include "battle/LoseSystem.h"
#include "battle/NavigationSpeedUpdateSystem.h"
#include "battle/NexusHealingSystem.h"
#include "battle/NexusSystem.h"
#include "battle/OnDeathAnimationSystem.h"
#include "battle/OnEnemyDeathRewardSystem.h"
#include "battle/PathInitSystem.h"
#include "battle/PathUpdateSystem.h"
#include "battle/PortalsInitSystem.h"
#include "battle/QuestSystem.h"
#include "battle/WaveProgressSystem.h"
#include "battle/WaveSystem.h"
#include "combat/AdditionalVfxSystem.h"
#include "combat/AngleCheckSystem.h"
#include "combat/AnimationAttackSystem.h"
#include "combat/AnimationWalkSpeedUpdateSystem.h"
#include "combat/ApplyDamageSystem.h"
#include "combat/AttackSystem.h"
#include "combat/BuffAiDisableSystem.h"
#include "combat/BuffSystem.h"
#include "combat/BuffVfxSystem.h"
#include "buildings/VisualAttackDebugSystem.h"
#include "combat/BurningDebuffSystem.h"
#include "combat/ConeAttackSystem.h"
#include "combat/ExplosionAttackSystem.h"
#include "combat/ExplosionSystem.h"
#include "combat/HealthBarCleanUpSystem.h"
#include "combat/HealthBarSystem.h"
#include "combat/CachedSpeedSystem.h"
#include "combat/CapturingTargetSystem.h"
#include "combat/CriticalDamageMarker.h"
#include "combat/CriticalStrikeSystem.h"
#include "combat/DamageMultiplierSystem.h"
#include "combat/DeadRequestSystem.h"
#include "combat/DirectionLookSystem.h"
#include "combat/EffectSystem.h"
#include "combat/HealthRestoreSystem.h"
#include "combat/MeleeAttackSystem.h"
#include "combat/PoisonedDebuffSystem.h"
#include "combat/ProjectileAttackSystem.h"
#include "combat/ProjectileSystem.h"
#include "combat/RadiusTargetSystem.h"
#include "combat/SquareTargetSystem.h"
#include "combat/TargetLookSystem.h"
#include "combat/TriggerOverTimeSystem.h"
#include "core/profiles/ApplyContentToProfileSystem.h"
#include "core/profiles/PaySystem.h"
#include "core/profiles/PlayerProfileSaveSystem.h"
#include "core/profiles/ResourceSystem.h"
#include "core/profiles/ResourceViewUpdateSystem.h"
#include "core/services/AdFailedEvent.h"
#include "core/services/AdSuccessEvent.h"
#include "core/services/AdSystem.h"
#include "core/services/AudioSystem.h"
#include "ecs/events/EventCleanUpSystem.h"
#include "ecs/events/EventUnpackSystem.h"
#include "ecs/links/EntityDisposeSystem.h"
#include "ecs/links/PositionRigidbodySyncSystem.h"
#include "ecs/links/PositionViewSyncSystem.h"
#include "ecs/links/SimpleMoveToPositionSystem.h"
#include "ecs/pools/ReleaseToPoolSystem.h"
#include "ecs/time/DelaySystem.h"
#include "ecs/time/LifetimeSystem.h"
#include "ecs/time/PauseSystem.h"
#include "ecs/time/ReloadingSystem.h"
#include "engine/ecs/DeleteAllSystem.h"
#include "hero/AbilityAimingSystem.h"
#include "hero/AbilitiesCleanUpSystem.h"
#include "hero/BurstingFlareAbilitySystem.h"
#include "hero/ChargesSystem.h"
#include "hero/LevelUpSystem.h"
#include "hero/CruelTrackerAbilitySystem.h"
#include "hero/DexterousShotAbilitySystem.h"
#include "hero/EmptyAbilitySystem.h"
#include "hero/PlayerBasicAbilitySystem.h"
#include "hero/PlayerFacingSystems.h"
#include "hero/PlayerSpawnSystem.h"
#include "hero/PlayerTeleportSystem.h"
#include "hero/PlayerMoveSystem.h"
#include "hero/SpiralTrackerAbilitySystem.h"
#include "hero/UpgradeAbilitySystem.h"
#include "hero/ArrowSystem.h"
#include "tutorial/StartTutorialSystem.h"
#include "tutorial/TutorialLoopSystem.h"
#include "ui/AdFlowScreens.h"
#include "ui/AnchoredUiSystem.h"
#include "ui/FloatingTextSystem.h"
#include "ui/ScreenSystem.h"

#include <memory>

namespace Orv::Game {

using Engine::Ecs::SystemGroup;

// Hands back the system just added, so the caller reaches the loop through its interface without
// knowing the concrete type.
Orv::Tutorial::ITutorialLoop& BattleSystems::AddTutorialLoop(SystemGroup& tutorial)
{
    return tutorial.Add<Orv::Tutorial::TutorialLoopSystem>();
}

void BattleSystems::AddTutorialSteps(SystemGroup&, std::vector<Orv::Tutorial::ITutorialStartWaiter*>&)
{
    // The step systems come with the tutorial's steps; the cursor and wait steps join the start waiters.
}

// Moving a line within a group compiles without complaint but can shift an effect by a frame. The
// service pointers in `arguments` may be null, and the systems that need them are then left out.
void BattleSystems::AddSystems(SystemGroup& update, SystemGroup& late, SystemGroup& fixed,
                               const Orv::Battle::BattleSystemsArguments& arguments)
{
    // Start.
    update.Add<Orv::Ecs::EventUnpackSystem>();
    update.Add<Orv::Tutorial::StartTutorialSystem>();
    // Level.
    update.Add<Orv::Battle::LevelInitSystem>();
    // Waves.
    update.Add<Orv::Battle::WaveProgressSystem>();
    // Comes after WaveProgressSystem, so what this system changes reaches the progress step on the
    // next frame.
    update.Add<Orv::Battle::WaveSystem>();
    // Enemies and navigation.
    update.Add<Orv::Battle::PathInitSystem>();
    update.Add<Orv::Battle::PortalsInitSystem>();
    update.Add<Orv::Battle::PathUpdateSystem>();
    // Spawning follows the path systems and precedes the behaviours: an enemy made now can get a
    // behaviour this frame, but meets PathUpdateSystem on the next one.
    update.Add<Orv::Battle::EnemySpawnSystem>();
    // Priorities are settled before the behaviours that depend on them, so a change of behaviour
    // need not wait a frame.
    update.Add<Orv::Battle::AiBehaviourPrioritySystem>();
    update.Add<Orv::Battle::AiBehaviourSystem>();
    update.Add<Orv::Battle::FollowPathBehaviourSystem>();
    update.Add<Orv::Battle::DefenceBehaviourSystem>();
    update.Add<Orv::Battle::AggressiveBehaviourSystem>();
    update.Add<Orv::Battle::AggressiveAiAttackSystem>();
    // The four attack kinds follow AggressiveAiAttackSystem, so an attack it asks for can begin in
    // the same frame.
    update.Add<Orv::Combat::MeleeAttackSystem>();
    update.Add<Orv::Combat::ProjectileAttackSystem>();
    update.Add<Orv::Combat::ConeAttackSystem>();
    update.Add<Orv::Combat::ExplosionAttackSystem>();
    // Destinations come after the behaviours and attacks, so that they can reflect what was
    // decided this frame.
    update.Add<Orv::Battle::AiDestinationSystem>();
    update.Add<Orv::Combat::CachedSpeedSystem>();
    // Sits between the cached speed and the walk animation. Placed after the animation, it would
    // leave the animation working from the previous frame's speed.
    update.Add<Orv::Battle::NavigationSpeedUpdateSystem>();
    update.Add<Orv::Combat::AnimationWalkSpeedUpdateSystem>();
    update.Add<Orv::Combat::AnimationAttackSystem>();
    update.Add<Orv::Battle::AiWalkAnimationSystem>();
    update.Add<Orv::Battle::EnemyCollapseSystem>();
    update.Add<Orv::Battle::EnemyPauseSystem>();
    // EnemyDeadSystem stands much later, in the health section, so what it writes reaches the
    // reward and the death animation on the next frame.
    update.Add<Orv::Battle::OnEnemyDeathRewardSystem>();
    update.Add<Orv::Battle::OnDeathAnimationSystem>();
    // Precedes BuffSystem, so a buff that starts or ends there affects the AI one frame later.
    update.Add<Orv::Combat::BuffAiDisableSystem>();
    // Outposts: still to come.
    // Meta.
    update.Add<Orv::Core::ApplyContentToProfileSystem>();
    // Content applied by the system above can be saved in this frame, while changes made by
    // PaySystem and ResourceSystem below wait for the next pass.
    update.Add<Orv::Core::PlayerProfileSaveSystem>();
    update.Add<Orv::Battle::AnalyticsSystem>();
    update.Add<Orv::Core::PaySystem>();
    update.Add<Orv::Core::ResourceSystem>();
    // Nexus and towers: the towers still to come.
    update.Add<Orv::Battle::NexusSystem>();
    // The attack kinds above have already run, so what this system writes reaches them on the next
    // frame.
    update.Add<Orv::Combat::AttackSystem>();
    // Buffs.
    update.Add<Orv::Combat::BuffSystem>();
    update.Add<Orv::Combat::BuffVfxSystem>();
    // Goes ahead of the burning and poison systems, so a tick raised here can be used at once.
    // ApplyDamageSystem comes later still, which lets the resulting damage land in the same frame.
    update.Add<Orv::Combat::TriggerOverTimeSystem>();
    update.Add<Orv::Combat::BurningDebuffSystem>();
    update.Add<Orv::Combat::PoisonedDebuffSystem>();
    update.Add<Orv::Combat::AdditionalVfxSystem>();
    // Abilities.
    update.Add<Orv::Hero::UpgradeAbilitySystem>();
    update.Add<Orv::Hero::PlayerBasicAbilitySystem>();
    update.Add<Orv::Hero::SpiralTrackerAbilitySystem>();
    update.Add<Orv::Hero::CruelTrackerAbilitySystem>();
    update.Add<Orv::Hero::DexterousShotAbilitySystem>();
    update.Add<Orv::Hero::BurstingFlareAbilitySystem>();
    update.Add<Orv::Hero::EmptyAbilitySystem>();
    update.Add<Orv::Hero::AbilityAimingSystem>();
    // Closes the ability section so that the ability systems above have run before their clean-up.
    update.Add<Orv::Hero::AbilitiesCleanUpSystem>();
    // Hero.
    update.Add<Orv::Hero::PlayerSpawnSystem>();
    // A hero spawned just above passes through the facing and aiming systems in its first frame,
    // but meets the ability systems on the next.
    update.Add<Orv::Hero::PlayerDirectionLookSystem>();
    update.Add<Orv::Hero::PlayerEndAttackSystem>();
    update.Add<Orv::Hero::PlayerBlendAimingSystem>();
    update.Add<Orv::Hero::PlayerTeleportSystem>();
    update.Add<Orv::Battle::DropSystem>();
    update.Add<Orv::Hero::LevelUpSystem>();
    // Runs before the health section, so a loss caused by this frame's damage is noticed on the
    // next frame.
    update.Add<Orv::Battle::LoseSystem>();
    // Guide arrow.
    update.Add<Orv::Hero::ArrowSystem>();
    // Target search and turning.
    update.Add<Orv::Combat::RadiusTargetSystem>();
    update.Add<Orv::Combat::CapturingTargetSystem>();
    update.Add<Orv::Combat::SquareTargetSystem>();
    // Turning follows the three target searches, and AngleCheckSystem follows the turning, so the
    // angle is tested against this frame's target and facing.
    update.Add<Orv::Combat::TargetLookSystem>();
    update.Add<Orv::Combat::DirectionLookSystem>();
    update.Add<Orv::Combat::AngleCheckSystem>();
    // Health.
    update.Add<Orv::Combat::ProjectileSystem>();
    update.Add<Orv::Combat::ExplosionSystem>();
    // Critical strikes and multipliers must sit between the sources of damage above and
    // ApplyDamageSystem below; after it, they would come too late for the hit they should change.
    update.Add<Orv::Combat::CriticalStrikeSystem>();
    update.Add<Orv::Combat::DamageMultiplierSystem>();
    update.Add<Orv::Combat::ApplyDamageSystem>();
    update.Add<Orv::Battle::NexusHealingSystem>();
    update.Add<Orv::Combat::HealthRestoreSystem>();
    // Follows both damage and healing, so the bar can show the net health of the frame.
    update.Add<Orv::Combat::HealthBarSystem>();
    update.Add<Orv::Battle::EnemyDeadSystem>();
    update.Add<Orv::Combat::HealthBarCleanUpSystem>();
    // Perks: still to come.
    // Debug.
    update.Add<Orv::Buildings::VisualAttackDebugSystem>();
    // Minimap: still to come.
    // Utility.
    update.Add<Orv::Ecs::SimpleMoveToPositionSystem>();
    // The view sync follows the movement step and precedes the camera, which can then work from
    // positions of this frame.
    update.Add<Orv::Ecs::PositionViewSyncSystem>();
    // Camera.
    update.Add<Orv::Battle::CameraSystem>();
    // Quests.
    update.Add<Orv::Battle::QuestSystem>();
    // Services.
    if (arguments.AdController != nullptr && arguments.Preferences != nullptr && arguments.Keep != nullptr) {
        auto screens = std::make_shared<Orv::Ui::AdFlowScreens>(update.GetWorld(), arguments.SharedData);
        // AdSystem receives a plain reference, so the shared pointer is stored in Keep; otherwise
        // the screens object would be destroyed at the end of this block.
        arguments.Keep->push_back(screens);
        update.Add<Orv::Core::AdSystem>(*arguments.AdController, *arguments.Preferences, *screens);
    }
    // UI.
    update.Add<Orv::Ui::FloatingTextSystem>();
    update.Add<Orv::Ui::ScreenSystem>();
    // End.
    update.Add<Orv::Combat::DeadRequestSystem>();
    update.Add<Orv::Ecs::ReleaseToPoolSystem>();
    update.Add<Orv::Ecs::PauseSystem>();
    // The timers follow PauseSystem, so a pause can hold them in the same frame. What runs out
    // here is seen by the sections above on the next frame.
    update.Add<Orv::Ecs::ReloadingSystem>();
    update.Add<Orv::Ecs::LifetimeSystem>();
    update.Add<Orv::Hero::ChargesSystem>();
    update.Add<Orv::Ecs::DelaySystem>();
    // Comes after the lifetime and delay systems, so an entity that expires this frame can be
    // disposed of in it.
    update.Add<Orv::Ecs::EntityDisposeSystem>();
    update.Add<Orv::Core::ResourceViewUpdateSystem>();
    update.Add<Orv::Combat::EffectSystem>();
    update.Add<Orv::Battle::LevelCleanUpSystem>();
    if (arguments.AudioManager != nullptr) {
        update.Add<Orv::Core::AudioSystem>(*arguments.AudioManager, arguments.MusicKey);
    }
    // Stays behind the gameplay, UI and audio systems so that they can still read the frame's
    // events.
    update.Add<Orv::Ecs::EventCleanUpSystem>();
    // One-frame markers attached directly rather than through the event bus.
    update.Add<Engine::Ecs::DeleteAllSystem<Orv::Core::AdFailedEvent>>();
    // A marker attached by an update system is visible from its writer down to this point. A
    // reader added below, or ahead of the writer, would miss it.
    update.Add<Engine::Ecs::DeleteAllSystem<Orv::Combat::CriticalDamageMarker>>();
    update.Add<Engine::Ecs::DeleteAllSystem<Orv::Core::AdSuccessEvent>>();

    // Late: the world-anchored UI.
    late.Add<Orv::Ui::AnchoredUiSystem>();
    // Fixed: hero movement.
    fixed.Add<Orv::Hero::PlayerMoveSystem>();
    // Follows PlayerMoveSystem so that the move and the rigidbody sync fall in the same fixed
    // step.
    fixed.Add<Orv::Ecs::PositionRigidbodySyncSystem>();
}

} // namespace Orv::Game
